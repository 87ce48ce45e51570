/*
 * Converts between 8-bit gamma-2.2 picture values and 12-bit linear light through two tables built
 * once on first use, and uses them to shrink blocks of pixels so that colours are averaged as
 * light rather than as picture values.
 */
#include "view/LinearLight.h"

#include <cmath>
#include <cstddef>

namespace orbiline {

const std::array<std::uint16_t, 256>& toLinearTable() {
    // A function-local static, so the table is built on the first call only and C++ makes that
    // first initialisation thread-safe.
    static const auto table = [] {
        std::array<std::uint16_t, 256> entries{};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Adding 0.5 before truncation rounds to nearest: 0 maps to 0, 255 to 4095, and 128 to
            // (128/255)^2.2 × 4095 ≈ 898.95, stored as 899.
            entries[i] = static_cast<std::uint16_t>(std::pow(double(i) / 255, 2.2) * 4095 + 0.5);
        }
        return entries;
    }();
    return table;
}

const std::array<std::uint8_t, 4096>& toGammaTable() {
    static const auto table = [] {
        std::array<std::uint8_t, 4096> entries{};
        for (std::size_t j = 0; j < entries.size(); ++j) {
            // The inverse curve: 899 gives (899/4095)^(1/2.2) × 255 ≈ 128.0, stored as 128, so mid
            // grey survives the round trip.
            entries[j] = static_cast<std::uint8_t>(std::pow(double(j) / 4095, 1 / 2.2) * 255 + 0.5);
        }
        return entries;
    }();
    return table;
}

void boxFilterLinear(int factor, std::int32_t outputWidth, int bytesPerPixel,
                     const std::uint8_t* input, std::uint8_t* output) {
    const auto& toLinear = toLinearTable();
    const auto& toGamma = toGammaTable();
    const auto pixelBytes = static_cast<std::ptrdiff_t>(bytesPerPixel);
    // Bytes in one input row, factor input pixels per output pixel; with factor 2, 3 output pixels
    // and 4 bytes a pixel that is 24.
    const std::ptrdiff_t inputRow = static_cast<std::ptrdiff_t>(outputWidth) * factor * pixelBytes;
    // Each colour sum is at most area × 4095, so dividing by area leaves 0..4095, always a valid
    // index into the gamma table.
    const unsigned area = static_cast<unsigned>(factor * factor);
    for (std::int32_t x = 0; x < outputWidth; ++x) {
        const std::uint8_t* block = input + static_cast<std::ptrdiff_t>(x) * factor * pixelBytes;
        unsigned sums[4] = {0, 0, 0, 0};
        for (int j = 0; j < factor; ++j) {
            const std::uint8_t* sample = block + j * inputRow;
            for (int i = 0; i < factor; ++i, sample += pixelBytes) {
                sums[0] += toLinear[sample[0]];
                sums[1] += toLinear[sample[1]];
                sums[2] += toLinear[sample[2]];
                // The fourth byte bypasses both tables and is averaged as stored.
                if (bytesPerPixel == 4) sums[3] += sample[3];
            }
        }
        std::uint8_t* pixel = output + static_cast<std::ptrdiff_t>(x) * pixelBytes;
        pixel[0] = toGamma[sums[0] / area];
        pixel[1] = toGamma[sums[1] / area];
        pixel[2] = toGamma[sums[2] / area];
        if (bytesPerPixel == 4) pixel[3] = static_cast<std::uint8_t>(sums[3] / area);
    }
}

}  // namespace orbiline
