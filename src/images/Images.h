#pragma once

#include "images/ImageSize.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace orbiline {

// A 24-bit picture: blue, green, red, rows bottom-up, each padded to a multiple of 4 bytes.
// The base class never owns its pixels; its subclasses decide where they live.
class BGRImage {
public:
    virtual ~BGRImage();
    BGRImage(const BGRImage&) = delete;
    BGRImage& operator=(const BGRImage&) = delete;

    ImageSize size() const { return {width, height}; }
    std::uint8_t* row(std::int32_t y) { return pixels + static_cast<std::ptrdiff_t>(y) * stride; }
    const std::uint8_t* row(std::int32_t y) const {
        return pixels + static_cast<std::ptrdiff_t>(y) * stride;
    }
    std::size_t byteCount() const {
        return static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    }

    // Copies a rectangle of source into this image with nearest-neighbour scaling. Origins and
    // sizes are (x, y) and (width, height); y counts memory rows from the bottom. The caller keeps
    // both rectangles inside their images.
    void copyRect(const BGRImage& source, ImageSize sourceOrigin, ImageSize sourceSize,
                  ImageSize destinationOrigin, ImageSize destinationSize);

    // Turns a square image by a quarter turn in place: direction 1 counter-clockwise as seen,
    // direction 0 clockwise.
    void rotateQuarter(int direction);

    std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;

protected:
    explicit BGRImage(const ImageSize& size);
};

class RawImage final : public BGRImage {
public:
    // Black pixels of its own.
    explicit RawImage(const ImageSize& size);
    // Wraps pixels owned by someone else, laid out as a BGRImage.
    RawImage(const ImageSize& size, std::uint8_t* foreignPixels);
    // Reads a BMP file; throws ioException.
    explicit RawImage(const std::filesystem::path& bmpFileName);
    // A picture of the program's resources; empty (0 × 0) when there is none.
    RawImage(std::string_view resourceName, std::string_view resourceType);
    ~RawImage() override;

    bool ownsPixels() const { return storage_ != nullptr; }

private:
    static ImageBuffer allocateFor(const ImageSize& size, std::int32_t wantedBytesPerPixel,
                                   void* target);
    void allocate(const ImageSize& size);
    void makeEmpty();

    std::unique_ptr<std::uint8_t[]> storage_;
};

// A 32-bit picture: blue, green, red, alpha, rows bottom-up, stride exactly 4 × width.
class BGRAImage final {
public:
    // A picture of the program's resources of type "TARGA32" or "BITMAP24"; empty otherwise.
    BGRAImage(std::string_view resourceName, std::string_view resourceType);
    BGRAImage(const BGRAImage&) = delete;
    BGRAImage& operator=(const BGRAImage&) = delete;

    bool empty() const { return pixels == nullptr; }
    ImageSize size() const { return {width, height}; }

    std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t stride = 0;

private:
    static ImageBuffer allocateFor(const ImageSize& size, std::int32_t wantedBytesPerPixel,
                                   void* target);
    void allocate(const ImageSize& size);
    void makeEmpty();

    std::unique_ptr<std::uint8_t[]> storage_;
};

}  // namespace orbiline
