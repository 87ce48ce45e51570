#pragma once

#include "images/Images.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace orbiline::testing {

// One pixel of a 24-bit picture, in its own byte order (blue, green, red).
using Bgr = std::array<std::uint8_t, 3>;

// x counts columns, y memory rows from the bottom.
inline Bgr pixelAt(const BGRImage& image, int x, int y) {
    Bgr pixel;
    std::memcpy(pixel.data(), image.row(y) + x * 3, 3);
    return pixel;
}

inline void setPixel(BGRImage& image, int x, int y, Bgr colour) {
    std::memcpy(image.row(y) + x * 3, colour.data(), 3);
}

}  // namespace orbiline::testing
