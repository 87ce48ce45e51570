#pragma once

#include <array>
#include <cstdint>

namespace orbiline {

// A flat view handed out for painting carries its direction, coarsely, in its four corner
// pixels: one byte for each angle, masked so that the corners look like no picture.
std::uint32_t viewTag(float h, float v);

// The tag as one corner pixel's red, green and blue.
std::array<std::uint8_t, 3> viewTagColour(std::uint32_t tag);

}  // namespace orbiline
