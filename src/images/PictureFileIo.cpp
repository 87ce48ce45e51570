/*
 * Turns the failures of getting a picture buffer, reading a whole file and writing an atomic file
 * into ioException values of the matching kind. allocatePicture checks the buffer the caller's
 * allocator returns. readPictureFile maps the whole-file read status. PictureFileWriter runs each
 * status of its AtomicFile through check, so each step either succeeds or throws.
 */
#include "images/PictureFileIo.h"

#include "images/IoException.h"

#include <new>

namespace orbiline {

ImageBuffer allocatePicture(const std::string& fileName, ImageAllocator allocator,
                            const ImageSize& size, std::int32_t wantedBytesPerPixel, void* target) {
    ImageBuffer buffer;
    try {
        buffer = allocator(size, wantedBytesPerPixel, target);
    } catch (const std::bad_alloc&) {
        // Lack of memory is reported as a reading error of the file being decoded.
        throw ioException(fileName, IoErrorKind::reading);
    }
    // A picture with zero width or height may come back without pixels; any other picture needs
    // them.
    const bool empty = size.width == 0 || size.height == 0;
    // A stride shorter than one row is refused: width 100 at 4 bytes per pixel needs at least 400.
    // The product is taken in 64 bits so a large width cannot overflow.
    if ((buffer.pixels == nullptr && !empty) ||
        (buffer.bytesPerPixel != 3 && buffer.bytesPerPixel != 4) ||
        static_cast<std::int64_t>(buffer.stride) <
            static_cast<std::int64_t>(size.width) * buffer.bytesPerPixel) {
        throw ioException(fileName, IoErrorKind::reading);
    }
    return buffer;
}

platform::WholeFile readPictureFile(const std::string& fileName) {
    using Status = platform::WholeFile::Status;
    platform::WholeFile file;
    switch (file.read(fileName)) {
    case Status::ok: return file;
    case Status::openFailed: throw ioException(fileName, IoErrorKind::opening);
    case Status::closeFailed: throw ioException(fileName, IoErrorKind::closing);
    // readFailed, and any status the switch does not name, becomes the reading error below.
    case Status::readFailed: break;
    }
    throw ioException(fileName, IoErrorKind::reading);
}

PictureFileWriter::PictureFileWriter(const std::string& fileName)
    : fileName_(fileName), file_(fileName) {
    // Opening happens in the constructor, so a writer that exists has its file open; a failure
    // throws before any write.
    check(file_.open());
}

void PictureFileWriter::write(const void* data, std::size_t size) { check(file_.write(data, size)); }

void PictureFileWriter::commit() { check(file_.commit()); }

void PictureFileWriter::check(platform::AtomicFile::Status status) const {
    using Status = platform::AtomicFile::Status;
    switch (status) {
    case Status::ok: return;
    case Status::openFailed: throw ioException(fileName_, IoErrorKind::opening);
    case Status::closeFailed: throw ioException(fileName_, IoErrorKind::closing);
    // writeFailed, and any unnamed status, falls through to the writing error below.
    case Status::writeFailed: break;
    }
    throw ioException(fileName_, IoErrorKind::writing);
}

}  // namespace orbiline
