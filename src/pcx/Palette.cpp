/*
 * Reduces 24-bit blue, green, red colours to indices of a palette of at most 256 entries by
 * comparing them in an integer luma/chroma space. The constructor converts every entry once and
 * fills a 32 x 32 x 32 table with the entry nearest to each cell's centre, using a table-driven
 * square root for chroma lengths. LookUp then answers any colour with one read, while nearestEntry
 * repeats the full search for one colour. MapImage maps each pixel through that table, and
 * DitherImage does the same after adding the error that DitherStep spreads from earlier pixels.
 */
#include "pcx/Palette.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orbiline {

namespace {

// Top 7 mantissa bits of sqrt(1 + k/128) and of sqrt(2 (1 + k/128)).
struct RootTables {
    // Used when the biased exponent is odd, that is the unbiased exponent is even, so the exponent
    // halves exactly and the mantissa only needs its own root.
    std::array<std::uint32_t, 128> oddExponent{};
    // Used when the biased exponent is even, so the spare factor of 2 is folded into the mantissa;
    // sqrt(2 x mantissa) lies in [1.41, 2), which keeps the root's own exponent at zero.
    std::array<std::uint32_t, 128> evenExponent{};

    RootTables() {
        auto topBits = [](double root) {
            // Bits 16 to 22 of a float are the top 7 of its 23 mantissa bits; every root stored
            // lies in [1, 2), so its exponent bits can be dropped.
            return (std::bit_cast<std::uint32_t>(static_cast<float>(root)) >> 16) & 0x7Fu;
        };
        for (std::uint32_t k = 0; k < 128; ++k) {
            const double mantissa = 1.0 + k / 128.0;
            oddExponent[k] = topBits(std::sqrt(mantissa));
            evenExponent[k] = topBits(std::sqrt(2.0 * mantissa));
        }
    }
};

const RootTables rootTables;

// ToLumaChroma maps grey to U = V = 127, so chroma is measured as an offset from it.
constexpr int neutralChroma = 127;

// The part of the distance that depends on chroma alone: M x M + 2 x H x H.
std::int64_t chromaDistance(int au, int av, float lengthA, int bu, int bv, float lengthB) {
    const int dot = au * bu + av * bv;
    // |A| x |B| minus the dot product equals |A| |B| (1 - cos) of the angle between the two chroma
    // vectors: zero when both point the same way. It is truncated to an integer.
    const auto angle = static_cast<std::int64_t>(lengthA * lengthB - static_cast<float>(dot));
    const std::int64_t half = angle / 2;
    // Chroma of the same direction but different length adds the square of the length difference.
    const auto magnitude = static_cast<std::int64_t>(lengthB - lengthA);
    // With A = (10, 0) and B = (0, 10), both lengths are 10 and the dot is 0, so angle is 100,
    // half 50, magnitude 0 and the result 0 + 2 x 50 x 50 = 5000.
    return magnitude * magnitude + 2 * half * half;
}

float chromaLength(int u, int v) { return FastSqrt(static_cast<float>(u * u + v * v)); }

std::uint8_t clampByte(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

LumaChroma ToLumaChroma(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    // The weights sum to 256, so a grey of g gives y = g; blue, green and red of 128 give y = 128.
    const int y = (29 * blue + 150 * green + 77 * red) >> 8;
    // The offsets and scales keep U in 0..254 and V in 0..255, so neither wraps in its byte: pure
    // blue gives U = (255 - 28 + 226) x 144 >> 8 = 254, and grey 128 gives U = 226 x 144 >> 8 =
    // 127.
    const int u = ((blue - y + 226) * 144) >> 8;
    const int v = ((red - y + 178) * 183) >> 8;
    return {static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(v)};
}

float FastSqrt(float value) {
    // Zero has no exponent to halve, so it is answered directly.
    if (value == 0.0f) return 0.0f;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const auto exponent = static_cast<std::int32_t>((bits >> 23) & 0xFFu);
    const std::uint32_t top = (bits >> 16) & 0x7Fu;
    const std::uint32_t mantissa =
        (exponent & 1) != 0 ? rootTables.oddExponent[top] : rootTables.evenExponent[top];
    // An arithmetic shift halves with rounding down, also below the bias.
    const auto rootExponent = static_cast<std::uint32_t>(((exponent - 127) >> 1) + 127);
    // For 4.0 the biased exponent is 129, which is odd, and the table gives mantissa 0, so
    // exponent 128 yields 2.0. For 0.5 it is 126, which is even, so ((-1) >> 1) + 127 = 126 and
    // the mantissa of 1.41 give about 0.707.
    return std::bit_cast<float>(rootExponent << 23 | mantissa << 16);
}

Palette::Palette(std::uint32_t count, std::span<const std::uint8_t> bgr)
    : count_(std::min(count, largestCount)) {
    // The check uses the cut count, so 768 bytes are enough for any larger count.
    if (bgr.size() < std::size_t{count_} * 3) throw std::invalid_argument("palette colours missing");
    entries_.assign(bgr.begin(), bgr.begin() + static_cast<std::ptrdiff_t>(count_) * 3);
    if (count_ == 0) {
        count_ = 1;
        entries_.assign(3, 0);
    }
    converted_.reserve(count_);
    for (std::uint32_t i = 0; i < count_; ++i) {
        const std::uint8_t* entry = Entry(i);
        converted_.push_back(ToLumaChroma(entry[0], entry[1], entry[2]));
    }

    // The chroma part of every entry's distance is shared by the 32 cells of one (U, V) column,
    // so it is worked out once per column and only the luma part per cell.
    std::vector<int> lumas(count_);
    std::vector<int> chromaU(count_);
    std::vector<int> chromaV(count_);
    std::vector<float> lengths(count_);
    for (std::uint32_t i = 0; i < count_; ++i) {
        lumas[i] = converted_[i].y;
        // Centring chroma on grey makes the lengths measure saturation and the dot products
        // compare hue.
        chromaU[i] = converted_[i].u - neutralChroma;
        chromaV[i] = converted_[i].v - neutralChroma;
        lengths[i] = chromaLength(chromaU[i], chromaV[i]);
    }
    // Each of the 32768 cells covers 8 x 8 x 8 values of Y, U and V.
    lookup_.assign(cellCount, 0);
    std::vector<std::int64_t> chroma(count_);
    for (int cellU = 0; cellU < 32; ++cellU) {
        for (int cellV = 0; cellV < 32; ++cellV) {
            // Each cell is tested at its centre: cell 0 covers 0..7 and is tested at 4, and cell
            // 31 is tested at 252.
            const int au = cellU * 8 + 4 - neutralChroma;
            const int av = cellV * 8 + 4 - neutralChroma;
            const float lengthA = chromaLength(au, av);
            for (std::uint32_t i = 0; i < count_; ++i)
                chroma[i] = chromaDistance(au, av, lengthA, chromaU[i], chromaV[i], lengths[i]);
            for (int cellY = 0; cellY < 32; ++cellY) {
                const int y = cellY * 8 + 4;
                // Strict less-than keeps the lowest index among equal distances; if no distance
                // falls below this start value, entry 0 is kept.
                std::int64_t best = std::numeric_limits<std::int32_t>::max();
                std::uint32_t bestIndex = 0;
                for (std::uint32_t i = 0; i < count_; ++i) {
                    const std::int64_t luma = y - lumas[i];
                    const std::int64_t distance = luma * luma + chroma[i];
                    if (distance < best) {
                        best = distance;
                        bestIndex = i;
                    }
                }
                // Luma first, then U, then V: the same order as cellOf, so LookUp reads the cell
                // built here.
                lookup_[static_cast<std::size_t>(cellY * 1024 + cellU * 32 + cellV)] =
                    static_cast<std::uint8_t>(bestIndex);
            }
        }
    }
}

// This is the constructor's distance, measured from the colour itself instead of a cell centre, so
// for colours away from a centre it can differ from LookUp.
std::uint8_t Palette::nearestEntry(LumaChroma colour) const {
    const int au = colour.u - neutralChroma;
    const int av = colour.v - neutralChroma;
    const float lengthA = chromaLength(au, av);
    std::int64_t best = std::numeric_limits<std::int32_t>::max();
    std::uint32_t bestIndex = 0;
    for (std::uint32_t i = 0; i < count_; ++i) {
        const LumaChroma p = converted_[i];
        const int bu = p.u - neutralChroma;
        const int bv = p.v - neutralChroma;
        const std::int64_t luma = colour.y - p.y;
        const std::int64_t distance =
            luma * luma + chromaDistance(au, av, lengthA, bu, bv, chromaLength(bu, bv));
        if (distance < best) {
            best = distance;
            bestIndex = i;
        }
    }
    return static_cast<std::uint8_t>(bestIndex);
}

std::uint8_t Palette::DitherStep(const std::uint8_t* bgr, const DitherError& carried, std::uint32_t amount,
                                 DitherError& passed) const {
    // The carried error may be negative or push a channel past 255, so each sum is clamped before
    // conversion.
    const std::uint8_t blue = clampByte(bgr[0] + carried[0]);
    const std::uint8_t green = clampByte(bgr[1] + carried[1]);
    const std::uint8_t red = clampByte(bgr[2] + carried[2]);
    const LumaChroma adjusted = ToLumaChroma(blue, green, red);
    const std::uint8_t index = LookUp(adjusted);
    // With amount 255 every pixel passes error on; with amount 100 a pixel whose adjusted luma is
    // 101 or more passes none.
    if (adjusted.y > amount) {
        passed = {0, 0, 0};
    } else {
        const std::uint8_t* entry = Entry(index);
        // The error is taken from the pixel before the carried error was added, so carried error
        // is not passed on again.
        passed = {bgr[0] - entry[0], bgr[1] - entry[1], bgr[2] - entry[2]};
    }
    return index;
}

namespace {

// Index rows are packed with no padding, so width x height bytes are needed.
void checkIndexBuffer(const BGRImage& image, std::span<std::uint8_t> indices) {
    if (indices.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw std::length_error("index buffer too short for the image");
}

}  // namespace

void Palette::MapImage(const BGRImage& image, std::span<std::uint8_t> indices) const {
    checkIndexBuffer(image, indices);
    std::uint8_t* to = indices.data();
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* pixel = image.row(y);
        for (std::int32_t x = 0; x < image.width; ++x, pixel += 3) *to++ = MapColor(pixel);
    }
}

void Palette::DitherImage(const BGRImage& image, std::span<std::uint8_t> indices, std::uint32_t amount) const {
    checkIndexBuffer(image, indices);
    // One spare entry on each side lets the first and last columns spill error without a bounds
    // check.
    const auto entries = static_cast<std::size_t>(image.width) + 2;
    std::vector<DitherError> current(entries, DitherError{});
    std::vector<DitherError> next(entries, DitherError{});
    std::uint8_t* to = indices.data();
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* pixel = image.row(y);
        // Column x is entry x + 1; the spare entries take what falls beside the image.
        for (std::size_t x = 0; x < static_cast<std::size_t>(image.width); ++x, pixel += 3) {
            DitherError error;
            *to++ = DitherStep(pixel, current[x + 1], amount, error);
            for (std::size_t c = 0; c < 3; ++c) {
                const std::int32_t e = error[c];
                // Floyd-Steinberg weights: 1/16 below right, 3/16 below left, 5/16 below, and the
                // remainder (about 7/16) to the right, so no error is lost to rounding. e = 17
                // gives 1, 3, 5 and 8, and e = -17 gives -1, -3, -5 and -8.
                const std::int32_t q1 = e / 16;
                const std::int32_t q3 = 3 * e / 16;
                const std::int32_t q5 = 5 * e / 16;
                current[x + 2][c] += e - q1 - q3 - q5;
                next[x][c] += q3;
                next[x + 1][c] += q5;
                next[x + 2][c] += q1;
            }
        }
        // The next row's errors become current, and the old buffer is cleared to collect errors
        // for the row after.
        std::swap(current, next);
        std::fill(next.begin(), next.end(), DitherError{});
    }
}

}  // namespace orbiline
