#include "view/ViewTag.h"

#include <cmath>
#include <numbers>

namespace orbiline {

namespace {

// The view tag only has to look like no picture; any fixed 24 bits do.
constexpr std::uint32_t tagSeed = 45;
constexpr std::uint32_t tagMask = ((tagSeed * 0x9E3779u) | (tagSeed * 0x7F4A7Cu)) & 0xFFFFFFu;

std::uint32_t tagByte(float angle) {
    const double inRange = std::remainder(static_cast<double>(angle), 2 * std::numbers::pi);
    if (!std::isfinite(inRange)) return 128;
    return static_cast<std::uint32_t>(std::trunc(128 + inRange * 128 / std::numbers::pi)) & 0xFFu;
}

}  // namespace

std::uint32_t viewTag(float h, float v) { return ((tagByte(h) << 8) | tagByte(v)) ^ tagMask; }

std::array<std::uint8_t, 3> viewTagColour(std::uint32_t tag) {
    // In a BMP's blue, green, red order the tag's bytes come highest first.
    return {static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(tag >> 8),
            static_cast<std::uint8_t>(tag >> 16)};
}

}  // namespace orbiline
