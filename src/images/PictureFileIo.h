#pragma once

#include "images/ImageSize.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"

#include <cstdint>
#include <string>

namespace orbiline {

inline std::uint32_t little16(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8;
}

inline std::uint32_t little32(const std::uint8_t* bytes) {
    return little16(bytes) | little16(bytes + 2) << 16;
}

inline void putLittle16(std::uint8_t* to, std::uint32_t value) {
    to[0] = static_cast<std::uint8_t>(value);
    to[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void putLittle32(std::uint8_t* to, std::uint32_t value) {
    putLittle16(to, value);
    putLittle16(to + 2, value >> 16);
}

// Asks the reader's caller for the picture's buffer. Lack of memory, or an answer no picture can
// be written into, is the reading error of the file.
ImageBuffer allocatePicture(const std::string& fileName, ImageAllocator allocator,
                            const ImageSize& size, std::int32_t wantedBytesPerPixel, void* target);

// The whole picture file in memory; throws ioException (opening, reading or closing).
platform::WholeFile readPictureFile(const std::string& fileName);

// Writes a picture file that takes the place of the old one only once complete; every step
// throws ioException of its kind.
class PictureFileWriter {
public:
    explicit PictureFileWriter(const std::string& fileName);
    void write(const void* data, std::size_t size);
    void commit();

private:
    void check(platform::AtomicFile::Status status) const;

    std::string fileName_;
    platform::AtomicFile file_;
};

}  // namespace orbiline
