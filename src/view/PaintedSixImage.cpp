/*
 * Keeps the document's flat picture and its six faces in step. Extraction casts rays through the
 * faces into the picture, four bytes a pixel (red, green, blue, mark), rows top-down. Merging
 * compares a returned painting with the picture pixel by pixel and marks what changed, and
 * projectAll later draws the marked pixels onto the faces. pending_ says marks are waiting, and
 * dirtyBeforePending_ holds the modified flag from before the first of them, so that a new
 * extraction can restore it. Faces and the files read or written here keep blue first, so channels
 * are swapped wherever pixels cross between them.
 */
#include "view/PaintedSixImage.h"

#include "document/OpenSave.h"
#include "images/BmpFile.h"
#include "images/IoException.h"
#include "view/FaceSampler.h"
#include "view/LinearLight.h"
#include "view/ViewTag.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace orbiline {

namespace {

std::string sizeText(ImageSize size) {
    return std::to_string(size.width) + " \u00d7 " + std::to_string(size.height);
}

}  // namespace

CanvasSizeError::CanvasSizeError(ImageSize size)
    : std::runtime_error("A picture of " + sizeText(size) +
                         " pixels cannot be painted: each side must lie between 1 and " +
                         std::to_string(largestCanvasSide) + " pixels.") {}

Quaternion viewRotation(ViewAngles angles) {
    return quaternionFromAxisAngle({0, 1, 0}, angles.h) * quaternionFromAxisAngle({1, 0, 0}, angles.v);
}

PaintedSixImage::~PaintedSixImage() = default;

// When loading fails, the partly filled document is destroyed with its unique_ptr and null is
// returned.
std::unique_ptr<PaintedSixImage> openTemplate(platform::WindowRef owner, const std::string& name) {
    auto map = std::make_unique<PaintedSixImage>();
    if (!openTemplateInto(owner, name, *map)) return nullptr;
    return map;
}

// Projecting first puts marked pixels onto the faces; with nothing pending projectAll only clears
// pending_.
int PaintedSixImage::writeFaces() {
    projectAll();
    return SixImage::writeFaces();
}

// Without a front face an empty size is passed on.
FieldOfView PaintedSixImage::calculateNominalFOV(ImageSize canvas) const {
    const BGRImage* first = face(front);
    return nominalFieldOfView(canvas, first != nullptr ? first->size() : ImageSize{});
}

ImageSize PaintedSixImage::calculateNominalSize(FieldOfView fieldOfView) const {
    const BGRImage* first = face(front);
    return nominalSize(fieldOfView, first != nullptr ? first->size() : ImageSize{});
}

void PaintedSixImage::allocatePicture(ImageSize size) {
    if (!canvasSizeFits(size)) throw CanvasSizeError(size);
    // Computed in size_t so that the product cannot overflow the 32-bit sides: 640 × 480 × 4 gives
    // 1,228,800 bytes.
    const std::size_t bytes = static_cast<std::size_t>(size.width) *
                              static_cast<std::size_t>(size.height) * bytesPerPixel_;
    // The old picture stays until the new one exists.
    auto fresh = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
    // 255 in every byte gives a white picture with every mark set.
    std::memset(fresh.get(), 255, bytes);
    pixels_ = std::move(fresh);
    // The sizes change only after the new buffer is in place, so a failed allocation leaves buffer
    // and sizes in agreement.
    width_ = static_cast<std::uint32_t>(size.width);
    height_ = static_cast<std::uint32_t>(size.height);
}

void PaintedSixImage::prepareCanvas(std::int32_t width, std::int32_t height) {
    allocatePicture({width, height});
}

void PaintedSixImage::extractView(std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) return;
    const ImageSize size{width, height};
    // A buffer of the right size is reused; extractRect fills every byte of it, mark included.
    if (size != pictureSize() || pixels_ == nullptr) allocatePicture(size);
    // Rendering into the picture itself with origin 0 skips extractRect's copy-back. castRays
    // fills only three of each four work bytes, so the averaged marks stay 255 and every pixel is
    // marked.
    extractRect({0, 0}, size, size, 4, pixels_.get());
    glSetUpNeeded_ = true;
    // Marks left pending would project the fresh rendering itself back onto the faces.
    if (pending_) {
        pending_ = false;
        dirty = dirtyBeforePending_;
    }
}

void PaintedSixImage::dropPending() {
    if (pending_) extractView(static_cast<std::int32_t>(width_), static_cast<std::int32_t>(height_));
}

bool PaintedSixImage::extractRect(ImageSize origin, ImageSize size, ImageSize full,
                                  int bytesPerPixel, std::uint8_t* output) {
    // The bounds are checked as origin > full − size rather than origin + size > full, so the test
    // cannot overflow.
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || output == nullptr || !canvasSizeFits(full) ||
        size.width < 1 || size.height < 1 || origin.width < 0 || origin.height < 0 ||
        origin.width > full.width - size.width || origin.height > full.height - size.height) {
        return false;
    }
    const auto [x0, y0] = origin;
    const auto [w, h] = size;
    // tan of half the angle is the half-width at distance 1, so on the plane z = −0.5 the whole
    // picture is tx wide; a 90° field gives tx = 1.
    const double tx = std::tan(double(fieldOfView_.horizontal) / 2);
    const double ty = std::tan(double(fieldOfView_.vertical) / 2);
    // Half a pixel's width on the plane: each pixel gets 2 × 2 rays. With tx = 1 and 640 columns,
    // dx = 1/1280.
    const double dx = tx / (2.0 * full.width);
    const double dy = ty / (2.0 * full.height);
    // The centre of the rectangle's bottom-left sub-pixel on the picture plane z = -0.5.
    const Vector corner{static_cast<float>((double(x0) / full.width - 0.5) * tx + dx / 2),
                        static_cast<float>((0.5 - double(y0 + h) / full.height) * ty + dy / 2),
                        -0.5f};
    const Quaternion rotation = viewRotation({h_, v_});
    const Vector first = rotate(rotation, corner);
    const Vector stepRight = rotate(rotation, {static_cast<float>(dx), 0, 0});
    const Vector stepUp = rotate(rotation, {0, static_cast<float>(dy), 0});

    const FaceSampler sampler(*this);
    const auto pixelBytes = static_cast<std::size_t>(bytesPerPixel);
    // Two sub-rows of 2w sub-pixels lie back to back, the layout boxFilterLinear reads with factor
    // 2, whose input row is also 2w pixels.
    const std::size_t subRowBytes = 2 * static_cast<std::size_t>(w) * pixelBytes;
    std::vector<std::uint8_t> work(2 * subRowBytes, 255);
    const std::size_t outputRowBytes = static_cast<std::size_t>(w) * pixelBytes;
    for (std::int32_t r = 0; r < h; ++r) {
        for (int sub = 0; sub < 2; ++sub) {
            // Sub-rows are counted up from the rectangle's bottom, so r = 0 is its lowest row and
            // is written to output row h − 1, keeping output top-down.
            const Vector start = along(first, stepUp, static_cast<float>(2 * r + sub));
            sampler.castRays(start, stepRight, 2 * w, bytesPerPixel, work.data() + static_cast<std::size_t>(sub) * subRowBytes);
        }
        // The faces hold blue, green, red; the picture red, green, blue.
        for (std::size_t i = 0; i < work.size(); i += pixelBytes) std::swap(work[i], work[i + 2]);
        boxFilterLinear(2, w, bytesPerPixel, work.data(),
                        output + static_cast<std::size_t>(h - 1 - r) * outputRowBytes);
    }

    // Output rows map to picture rows y0 + j, both top-down, and each copied pixel is marked
    // whatever bytesPerPixel was.
    if (output != pixels_.get() && pixels_ != nullptr && pictureSize() == full) {
        for (std::int32_t j = 0; j < h; ++j) {
            const std::uint8_t* from = output + static_cast<std::size_t>(j) * outputRowBytes;
            for (std::int32_t i = 0; i < w; ++i, from += pixelBytes) {
                std::uint8_t* to = pixelAt(x0 + i, y0 + j);
                to[0] = from[0];
                to[1] = from[1];
                to[2] = from[2];
                to[3] = 255;
            }
        }
    }
    return true;
}

void PaintedSixImage::exportPicture(const std::string& fileName) const {
    if (pixels_ == nullptr) throw ioException(fileName, IoErrorKind::writing);
    const ImageSize size = pictureSize();
    RawImage bmp(size);
    // BMP row k takes picture row height − 1 − k, with red and blue exchanged.
    for (std::int32_t k = 0; k < size.height; ++k) {
        const std::uint8_t* from =
            pixels_.get() + static_cast<std::size_t>(size.height - 1 - k) * width_ * bytesPerPixel_;
        std::uint8_t* to = bmp.row(k);
        for (std::int32_t x = 0; x < size.width; ++x, from += bytesPerPixel_, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    const std::array<std::uint8_t, 3> tag = viewTagColour(viewTag(h_, v_));
    const std::int32_t right = size.width - 1, top = size.height - 1;
    // The tag colour is taken as red, green, blue and written blue first like the rest; on a
    // 1-pixel side the corners coincide.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{right, 0}, std::pair{0, top}, std::pair{right, top}}) {
        std::uint8_t* corner = bmp.row(y) + static_cast<std::ptrdiff_t>(x) * 3;
        corner[0] = tag[2];
        corner[1] = tag[1];
        corner[2] = tag[0];
    }
    WriteBMPFile(fileName, size, bmp.stride, 3, bmp.pixels);
}

void PaintedSixImage::mergePixel(std::uint8_t* pixel, std::uint8_t red, std::uint8_t green,
                                 std::uint8_t blue) {
    // A zero mark means the pixel is settled and is left alone until something marks it again.
    if (pixel[3] == 0) return;
    if (pixel[0] == red && pixel[1] == green && pixel[2] == blue) {
        // An unchanged pixel loses its mark, so projection skips it.
        pixel[3] = 0;
        return;
    }
    pixel[0] = red;
    pixel[1] = green;
    pixel[2] = blue;
    pixel[3] = 255;
    // Only the first change of a pending run records the flag: a clean document stays recorded as
    // clean however many pixels follow.
    if (!pending_) dirtyBeforePending_ = dirty;
    pending_ = true;
    dirty = true;
}

void PaintedSixImage::mergeReturnedPicture(const std::string& fileName) {
    const RawImage painted{std::filesystem::path(fileName)};
    if (!mergeReturnedImage(painted)) throw ioException(fileName, IoErrorKind::reading);
}

bool PaintedSixImage::mergeReturnedImage(const BGRImage& painted) {
    const ImageSize size = painted.size();
    if (!canvasSizeFits(size)) return false;
    // A returned picture of another size is compared against a fresh rendering of that size; this
    // also drops any marks still pending.
    if (pixels_ == nullptr || pictureSize() != size) extractView(size.width, size.height);
    // The corners carry the view tag written by exportPicture; clearing their marks makes
    // mergePixel skip them.
    clearCornerMarks();
    for (std::int32_t y = 0; y < size.height; ++y) {
        // Picture row y takes painted row height − 1 − y, and its bytes go in as blue, green, red.
        const std::uint8_t* from = painted.row(size.height - 1 - y);
        for (std::int32_t x = 0; x < size.width; ++x, from += 3) {
            mergePixel(pixelAt(x, y), from[2], from[1], from[0]);
        }
    }
    projectAll();
    return true;
}

bool PaintedSixImage::mergeReturnedTile(ImageSize origin, ImageSize size, ImageSize full,
                                        int bytesPerPixel, const std::uint8_t* source) {
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || source == nullptr || !canvasSizeFits(full) ||
        size.width < 0 || size.height < 0 || origin.width < 0 || origin.height < 0 ||
        origin.width > full.width - size.width || origin.height > full.height - size.height) {
        return false;
    }
    // An empty tile succeeds before any rendering, so it can never replace the picture.
    if (size.width == 0 || size.height == 0) return true;
    // A tile for a differently sized picture first re-renders the whole picture at that size,
    // dropping pending marks.
    if (pixels_ == nullptr || pictureSize() != full) extractView(full.width, full.height);
    const auto pixelBytes = static_cast<std::size_t>(bytesPerPixel);
    for (std::int32_t j = 0; j < size.height; ++j) {
        const std::uint8_t* from =
            source + static_cast<std::size_t>(j) * static_cast<std::size_t>(size.width) * pixelBytes;
        for (std::int32_t i = 0; i < size.width; ++i, from += pixelBytes) {
            // Tile bytes are passed in their own order, red first, and tile row j lands on picture
            // row origin.height + j.
            mergePixel(pixelAt(origin.width + i, origin.height + j), from[0], from[1], from[2]);
        }
    }
    return true;
}

void PaintedSixImage::clearTopRowMarks() {
    if (pixels_ == nullptr) return;
    // The first width_ pixels of the buffer form the top row, since rows run top-down.
    for (std::uint32_t x = 0; x < width_; ++x) pixels_[x * bytesPerPixel_ + 3] = 0;
}

void PaintedSixImage::markAll() {
    if (pixels_ == nullptr) return;
    const std::size_t bytes = std::size_t{width_} * height_ * bytesPerPixel_;
    // Starting at byte 3 and stepping by a pixel touches only marks; colours stay as they are.
    for (std::size_t mark = 3; mark < bytes; mark += bytesPerPixel_) pixels_[mark] = 255;
}

void PaintedSixImage::clearCornerMarks() {
    if (pixels_ == nullptr) return;
    const auto right = static_cast<std::int32_t>(width_) - 1;
    const auto bottom = static_cast<std::int32_t>(height_) - 1;
    // For a 1 × 1 picture all four corners are the same pixel.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{right, 0}, std::pair{0, bottom}, std::pair{right, bottom}}) {
        pixelAt(x, y)[3] = 0;
    }
}

}  // namespace orbiline
