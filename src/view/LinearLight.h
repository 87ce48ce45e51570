#pragma once

#include <array>
#include <cstdint>

namespace orbiline {

// Gamma 2.2: 8-bit picture values to 12-bit linear light and back, built once per process.
const std::array<std::uint16_t, 256>& toLinearTable();
const std::array<std::uint8_t, 4096>& toGammaTable();

// Averages each factor × factor block of `input` (factor rows of outputWidth × factor pixels)
// into one pixel of `output`, colour in linear light and a fourth byte, when present, as a plain
// number. bytesPerPixel is 3 or 4 for both.
void boxFilterLinear(int factor, std::int32_t outputWidth, int bytesPerPixel,
                     const std::uint8_t* input, std::uint8_t* output);

}  // namespace orbiline
