#pragma once

#include <cstdint>

namespace orbiline {

struct ImageSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// Where a reader writes a picture: bottom-up rows of `stride` bytes, `bytesPerPixel` (3 or 4)
// bytes per pixel in the order blue, green, red (, alpha).
struct ImageBuffer {
    std::uint8_t* pixels = nullptr;
    std::int32_t stride = 0;
    std::int32_t bytesPerPixel = 3;
};

// Called once by a picture reader when it knows the picture's size. The callback decides the
// image class and allocates; it may ignore the wished bytes per pixel. It may throw
// std::bad_alloc, which the readers turn into their reading error.
using ImageAllocator = ImageBuffer (*)(const ImageSize& size, std::int32_t wantedBytesPerPixel,
                                       void* target);

// Flat pictures painted or exchanged with the plug-ins have sides of 1 to this many pixels, the
// range the canvas size can be chosen in.
inline constexpr std::int32_t largestCanvasSide = 19999;
constexpr bool canvasSizeFits(const ImageSize& size) {
    return size.width >= 1 && size.height >= 1 && size.width <= largestCanvasSide &&
           size.height <= largestCanvasSide;
}

// The widest 24-bit picture whose padded row length still fits 32 bits.
inline constexpr std::int32_t widestBgrPicture = (0x7FFFFFFF - 3) / 3;

// Bytes in a row of 24-bit pixels, padded to a multiple of 4.
constexpr std::int32_t bgrStride(std::int32_t width) { return (width * 3 + 3) & ~3; }

}  // namespace orbiline
