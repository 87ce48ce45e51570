#pragma once

#include <array>
#include <cstdint>

namespace orbiline {

// The QuakeII game's palette, 256 entries of red, green, blue.
extern const std::array<std::uint8_t, 768> quakePaletteRgb;

}  // namespace orbiline
