/*
 * Keeps a cube map of six GLDIBImage faces and reads or writes it as a set of six files whose
 * names differ only by a face suffix. openFile loads each file through the allocateFace callback,
 * which finds its slot through loadingSlot_, then fills any unread faces with white, reorders and
 * turns the faces. writeFaces walks the same file order and turns up and down the opposite way on
 * the way out, so a read followed by a write gives the same files back. Every face is made to
 * share with one existing face, so they all stay in one OpenGL share group.
 */
#include "document/SixImage.h"

#include "document/FileTypes.h"
#include "images/IoException.h"

#include <algorithm>
#include <utility>

namespace orbiline {

namespace {

// Up and down are stored turned; a non-square face is first stretched to a square.
void writeTurned(const WritableFileType& type, const std::string& name, BGRImage& face,
                 int direction) {
    // Square faces are turned in place and turned back afterwards, so the map in memory ends as it
    // began.
    if (face.width == face.height) {
        face.rotateQuarter(direction);
        try {
            type.write(name, face.size(), face.stride, 3, face.pixels);
        } catch (...) {
            // Turning back before rethrowing keeps the face in memory unchanged when the write
            // fails.
            face.rotateQuarter(1 - direction);
            throw;
        }
        face.rotateQuarter(1 - direction);
        return;
    }
    const std::int32_t side = std::max(face.width, face.height);
    // A non-square face is stretched into a scratch square, so the face itself is never touched on
    // this path.
    RawImage square({side, side});
    square.copyRect(face, {0, 0}, face.size(), {0, 0}, {side, side});
    square.rotateQuarter(direction);
    type.write(name, square.size(), square.stride, 3, square.pixels);
}

}  // namespace

SixImage::SixImage() = default;

// Faces 0 to 3 (front, back, left, right) get the side size, faces 4 and 5 the other; each shares
// with the first face already made.
SixImage::SixImage(const ImageSize& sides, const ImageSize& topAndBottom) {
    for (int i = 0; i < faceCount; ++i) {
        faces[static_cast<std::size_t>(i)] =
            std::make_unique<GLDIBImage>(i < up ? sides : topAndBottom, firstFace());
    }
}

SixImage::~SixImage() = default;

GLDIBImage* SixImage::firstFace() const {
    for (const auto& face : faces) {
        if (face) return static_cast<GLDIBImage*>(face.get());
    }
    return nullptr;
}

GLDIBImage* SixImage::drawableFace(int index) const {
    return dynamic_cast<GLDIBImage*>(face(index));
}

void SixImage::resizeFaces(const ImageSize& size) {
    for (int i = 0; i < faceCount; ++i) {
        auto& slot = faces[static_cast<std::size_t>(i)];
        // A face of the wanted size is kept as it is, along with its pixels and context.
        if (slot && slot->size() == size) continue;
        // Sharing with face 0 (the old one while face 0 itself is replaced) keeps one share group.
        auto resized = std::make_unique<GLDIBImage>(size, drawableFace(front));
        // The old pixels are scaled into the new size; a slot that was empty stays white.
        if (slot) resized->copyRect(*slot, {0, 0}, slot->size(), {0, 0}, size);
        slot = std::move(resized);
    }
}

int SixImage::writeFaces() {
    const WritableFileType* type = fileTypes().writable(fileType);
    if (type == nullptr) throw ioException(path, IoErrorKind::opening);
    const std::string extension = patternExtension(type->pattern);
    const std::string base = writeBaseName(path, fileType);
    for (int file = 0; file < faceCount; ++file) {
        // File 0 takes face back and file 1 face front, as faceOfFile maps them; the name is base,
        // suffix, extension, such as base + "ft" + extension for file 0.
        const std::string name = base + quakeFaceSuffixes[static_cast<std::size_t>(file)] + extension;
        BGRImage* image = face(faceOfFile(file));
        if (image == nullptr) throw ioException(name, IoErrorKind::writing);
        if (file == up) {
            writeTurned(*type, name, *image, 0);
        } else if (file == down) {
            writeTurned(*type, name, *image, 1);
        } else {
            type->write(name, image->size(), image->stride, 3, image->pixels);
        }
    }
    // Title and dirty change only after all six files are written; any throw above leaves them as
    // they were.
    title = documentTitle(base);
    dirty = false;
    return 0;
}

ImageBuffer SixImage::allocateFace(const ImageSize& size, std::int32_t, void* target) {
    auto* map = static_cast<SixImage*>(target);
    // loadingSlot_ was set by openFile just before the read, and it tells the callback which face
    // this picture is for.
    const auto slot = static_cast<std::size_t>(map->loadingSlot_);
    if (size.width <= 0 || size.height <= 0)
        throw ioException(map->openedFiles_[slot].fileName, IoErrorKind::reading);
    // The face shares with the first face that already exists; only faces read earlier in this
    // load can be present, because openFile empties every slot first.
    auto image = std::make_unique<GLDIBImage>(size, map->firstFace());
    // The buffer is always 3 bytes per pixel, whatever the reader wished for.
    const ImageBuffer buffer{image->pixels, image->stride, 3};
    map->faces[slot] = std::move(image);
    return buffer;
}

int SixImage::openFile(platform::WindowRef, int type, const std::string& fileName) {
    if (type == -1) type = bestReadType(fileName);
    const ReadableFileType* readType = fileTypes().readable(type);
    if (readType == nullptr) throw ioException(fileName, IoErrorKind::opening);

    const platform::WaitCursor waitCursor;
    // Old faces are dropped, so a face whose file cannot be read starts out empty.
    for (auto& image : faces) image.reset();
    const std::optional<std::size_t> dot = extensionStart(fileName);
    const std::string extension = dot ? fileName.substr(*dot) : patternExtension(readType->pattern);
    const std::string base = readBaseName(fileName, type);

    int lastRead = -1;
    for (int file = 0; file < faceCount; ++file) {
        const auto slot = static_cast<std::size_t>(file);
        openedFiles_[slot] = {base + quakeFaceSuffixes[slot] + extension, false};
        loadingSlot_ = file;
        try {
            readType->read(openedFiles_[slot].fileName, allocateFace, this);
            openedFiles_[slot].read = true;
            lastRead = file;
        } catch (const ioException&) {
            // A file that cannot be read only empties its own slot; the loop goes on with the next
            // file.
            faces[slot].reset();
        } catch (...) {
            // Any other exception clears the loading slot so that no later callback can use a
            // stale index.
            loadingSlot_ = -1;
            throw;
        }
    }
    loadingSlot_ = -1;
    // The reported name stands for the whole set, as base + "_*" + extension.
    if (lastRead == -1) throw ioException(base + "_*" + extension, IoErrorKind::reading);

    const auto* model = static_cast<GLDIBImage*>(face(lastRead));
    for (auto& image : faces) {
        // Missing faces become white, with the size of the last face read, and share with it.
        if (!image) image = std::make_unique<GLDIBImage>(model->size(), model);
    }
    // Slots were filled in file order, and file 0 holds the back face, so swapping 0 and 1 puts
    // the faces into face order.
    std::swap(faces[front], faces[back]);
    // These turns undo the ones writeFaces makes: up is written with 0 and read back with 1, down
    // the other way round.
    turnLoadedFace(up, 1);
    turnLoadedFace(down, 0);
    return 0;
}

void SixImage::turnLoadedFace(int index, int direction) {
    auto& slot = faces[static_cast<std::size_t>(index)];
    // A non-square face is stretched into a square that shares with it, because rotateQuarter
    // works only on squares.
    if (slot->width != slot->height) {
        const std::int32_t side = std::max(slot->width, slot->height);
        auto square = std::make_unique<GLDIBImage>(ImageSize{side, side},
                                                   static_cast<GLDIBImage*>(slot.get()));
        square->copyRect(*slot, {0, 0}, slot->size(), {0, 0}, {side, side});
        slot = std::move(square);
    }
    slot->rotateQuarter(direction);
}

}  // namespace orbiline
