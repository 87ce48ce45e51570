#pragma once

#include "images/Images.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace orbiline {

// A colour in the palette's own integer luma/chroma space; grey has U = V = 127.
struct LumaChroma {
    std::uint8_t y = 0;
    std::uint8_t u = 0;
    std::uint8_t v = 0;
    friend bool operator==(const LumaChroma&, const LumaChroma&) = default;
};

LumaChroma ToLumaChroma(std::uint8_t blue, std::uint8_t green, std::uint8_t red);

// A square root with 8 significant bits, exact for even powers of two. value >= 0.
float FastSqrt(float value);

// Error carried between pixels while dithering: blue, green, red.
using DitherError = std::array<std::int32_t, 3>;

// Up to 256 colours, and for every cell of a 32 x 32 x 32 grid over luma/chroma the entry
// nearest to the cell's centre, so that every colour query at save time is one table read.
class Palette {
public:
    static constexpr std::uint32_t largestCount = 256;
    static constexpr std::size_t cellCount = 32 * 32 * 32;

    // count entries of blue, green, red taken from bgr. A count above 256 is cut to 256; a
    // palette of no entries holds one black entry, so that every index it gives names an entry.
    Palette(std::uint32_t count, std::span<const std::uint8_t> bgr);

    std::uint32_t count() const { return count_; }
    // Blue, green, red of entry index (< count).
    const std::uint8_t* Entry(std::uint32_t index) const { return &entries_[std::size_t{index} * 3]; }
    LumaChroma converted(std::uint32_t index) const { return converted_[index]; }

    static std::size_t cellOf(LumaChroma colour) {
        return std::size_t{colour.y / 8u} * 1024 + std::size_t{colour.u / 8u} * 32 + colour.v / 8u;
    }
    std::uint8_t LookUp(LumaChroma colour) const { return lookup_[cellOf(colour)]; }
    // The entry nearest to the colour, the costly search the lookup table is built from.
    std::uint8_t nearestEntry(LumaChroma colour) const;

    std::uint8_t MapColor(const std::uint8_t* bgr) const {
        return LookUp(ToLumaChroma(bgr[0], bgr[1], bgr[2]));
    }
    // The index of the pixel once the carried error is added, and the error to pass on: none
    // when the adjusted colour's luma is above amount, else the pixel's own colour minus the
    // entry's.
    std::uint8_t DitherStep(const std::uint8_t* bgr, const DitherError& carried, std::uint32_t amount,
                            DitherError& passed) const;

    // Fill indices (width x height bytes, rows in the image's order) from a 24-bit image.
    // Throw std::length_error when indices is too short.
    void MapImage(const BGRImage& image, std::span<std::uint8_t> indices) const;
    void DitherImage(const BGRImage& image, std::span<std::uint8_t> indices, std::uint32_t amount) const;

private:
    std::uint32_t count_;
    std::vector<std::uint8_t> entries_;
    std::vector<LumaChroma> converted_;
    std::vector<std::uint8_t> lookup_;
};

}  // namespace orbiline
