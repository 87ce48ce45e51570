/*
 * Implements the drawing kit. Shapes are signed distance functions (negative inside), and Mask::of
 * samples them into coverage masks at several points per pixel. Masks combine by shifting,
 * blurring and per-sample arithmetic. Canvas::fill composites a paint through a mask into
 * premultiplied samples, and Canvas::picture averages each pixel's samples into straight-alpha
 * blue-green-red-alpha bytes. Font::text draws glyph coverage from stb_truetype straight into a
 * mask at the canvas's sample resolution. Masks that are combined or filled together must share
 * width, height and sample count, since they are indexed sample by sample.
 */
#include "Raster.h"

#include "images/BmpFile.h"
#include "images/PictureFileIo.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace pictures {

// t = 0 gives a, t = 1 gives b; t is not clamped, so values outside [0, 1] extrapolate.
Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Each byte maps to 0–1, e.g. 0x33 → 51 / 255 = 0.2 in the red channel of 0x336699.
Rgb hex(std::uint32_t rrggbb) {
    return {static_cast<float>((rrggbb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rrggbb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rrggbb & 0xff) / 255.0f};
}

namespace {

float length(float x, float y) { return std::sqrt(x * x + y * y); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Exact signed distance to a box with rounded corners: q is how far the point lies beyond the box
// shrunk by radius. Example: box 0..10 on both axes, radius 2, point (5, 5): q = (−3, −3), so the
// result is 0 − 3 − 2 = −5, five pixels inside the edge.
float roundedBox(Point p, float left, float top, float right, float bottom, float radius) {
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float qx = std::abs(p.x - cx) - (right - left) / 2 + radius;
    const float qy = std::abs(p.y - cy) - (bottom - top) / 2 + radius;
    return length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
           radius;
}

// Negative inside, zero on the rim, and growing linearly outside.
float circle(Point p, Point centre, float radius) {
    return length(p.x - centre.x, p.y - centre.y) - radius;
}

// Unsigned distance to the segment: h is the projection onto a→b, clamped so points beyond an end
// measure to that end. Example: a (0, 0), b (10, 0), p (12, 3) gives h = 1 and length(2, 3).
float segment(Point p, Point a, Point b) {
    const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    const float h = clamp01((px * bx + py * by) / (bx * bx + by * by));
    return length(px - bx * h, py - by * h);
}

// Distance is the minimum over all edges (kept squared until the end). The sign flips each time
// the edge test finds a crossing, so an odd count of crossings (inside) leaves it negative. v[0]
// is read before the loop, so at least one corner is needed.
float polygon(Point p, const std::vector<Point>& v) {
    float d = (p.x - v[0].x) * (p.x - v[0].x) + (p.y - v[0].y) * (p.y - v[0].y);
    float sign = 1.0f;
    // j trails i by one, wrapping to the last corner, so the closing edge from the last corner
    // back to the first is included.
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        const float wx = p.x - v[i].x, wy = p.y - v[i].y;
        const float h = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        const float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

// u and v are the point in the ellipse's rotated, unit-radius frame, with angle in radians. f
// divided by the length of its gradient is a first-order distance estimate: close near the curve
// and less accurate farther off. The 1e-6 floor keeps the centre, where the gradient vanishes,
// from dividing by zero.
float ellipse(Point p, Point centre, float radiusX, float radiusY, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    const float u = (c * dx + s * dy) / radiusX, v = (-s * dx + c * dy) / radiusY;
    const float f = u * u + v * v - 1.0f;
    const float gx = 2 * u / radiusX, gy = 2 * v / radiusY;
    return f / std::max(length(gx, gy), 1e-6f);
}

Paint solid(Rgb colour) {
    return [colour](Point) { return colour; };
}

// The ramp is clamped, so points above top get topColour and points below bottom get bottomColour.
Paint vertical(float top, Rgb topColour, float bottom, Rgb bottomColour) {
    return [=](Point p) { return mix(topColour, bottomColour, clamp01((p.y - top) / (bottom - top))); };
}

// Starts fully uncovered; the grid is width × samples by height × samples values, row-major.
Mask::Mask(int width, int height, int samples)
    : width_(width), height_(height), samples_(samples),
      values_(static_cast<std::size_t>(width * samples) * static_cast<std::size_t>(height * samples),
              0.0f) {}

Mask Mask::of(int width, int height, int samples, const Distance& distance) {
    Mask mask(width, height, samples);
    const float perSample = static_cast<float>(samples);
    for (int sy = 0; sy < mask.sampleHeight(); ++sy)
        for (int sx = 0; sx < mask.sampleWidth(); ++sx)
            mask.at(sx, sy) = clamp01(0.5f - distance(mask.centreOf(sx, sy)) * perSample);
    return mask;
}

// Sample centres in pixel coordinates: with 4 samples, sample 5 sits at 5.5 / 4 = 1.375.
Point Mask::centreOf(int sx, int sy) const {
    const float perSample = static_cast<float>(samples_);
    return {(static_cast<float>(sx) + 0.5f) / perSample, (static_cast<float>(sy) + 0.5f) / perSample};
}

// The offset is rounded to whole samples (dx 0.3 px at 4 samples → 1 sample). Samples whose source
// falls outside the grid stay zero, and coverage moved past an edge is dropped.
Mask Mask::shifted(float dx, float dy) const {
    Mask result(width_, height_, samples_);
    const int ox = static_cast<int>(std::lround(dx * static_cast<float>(samples_)));
    const int oy = static_cast<int>(std::lround(dy * static_cast<float>(samples_)));
    for (int sy = 0; sy < sampleHeight(); ++sy)
        for (int sx = 0; sx < sampleWidth(); ++sx) {
            const int fx = sx - ox, fy = sy - oy;
            if (fx >= 0 && fy >= 0 && fx < sampleWidth() && fy < sampleHeight())
                result.at(sx, sy) = at(fx, fy);
        }
    return result;
}

// Two box passes each way come close to a Gaussian of about the same radius.
Mask Mask::blurred(float radius) const {
    // The radius in pixels becomes a half-window in samples, at least 1. For example, 3 px at 4
    // samples gives 6, a window of 13.
    const int r = std::max(1, static_cast<int>(std::lround(radius * static_cast<float>(samples_) / 2)));
    Mask result = *this;
    std::vector<float> line;
    auto pass = [&](bool horizontal) {
        const int lines = horizontal ? sampleHeight() : sampleWidth();
        const int count = horizontal ? sampleWidth() : sampleHeight();
        line.resize(static_cast<std::size_t>(count));
        for (int l = 0; l < lines; ++l) {
            // Reads and writes one row (horizontal) or one column of result, so both passes can
            // share the code below.
            auto value = [&](int i) -> float& {
                return horizontal ? result.at(i, l) : result.at(l, i);
            };
            // The line is copied first because the loop below overwrites values the running sum
            // still needs.
            for (int i = 0; i < count; ++i) line[static_cast<std::size_t>(i)] = value(i);
            float sum = 0;
            // Primes the window sum for i = 0. Samples beyond either end count as zero, yet the
            // divisor stays 2r + 1, so coverage fades near the mask's border.
            for (int i = -r; i <= r; ++i)
                if (i >= 0 && i < count) sum += line[static_cast<std::size_t>(i)];
            for (int i = 0; i < count; ++i) {
                value(i) = sum / static_cast<float>(2 * r + 1);
                // Slides the window one step: drop the sample leaving on the left and add the one
                // entering on the right.
                const int out = i - r, in = i + r + 1;
                if (out >= 0) sum -= line[static_cast<std::size_t>(out)];
                if (in < count) sum += line[static_cast<std::size_t>(in)];
            }
        }
    };
    for (int round = 0; round < 2; ++round) {
        pass(true);
        pass(false);
    }
    return result;
}

// Keeps this mask's coverage only where other is uncovered; other at 1 erases it and other at 0
// leaves it.
Mask Mask::minus(const Mask& other) const {
    Mask result = *this;
    for (std::size_t i = 0; i < values_.size(); ++i) result.values_[i] *= 1.0f - other.values_[i];
    return result;
}

Mask Mask::times(const Mask& other) const {
    Mask result = *this;
    for (std::size_t i = 0; i < values_.size(); ++i) result.values_[i] *= other.values_[i];
    return result;
}

// Sums coverage, capped at 1 so overlapping shapes stay fully covered.
Mask Mask::plus(const Mask& other) const {
    Mask result = *this;
    for (std::size_t i = 0; i < values_.size(); ++i)
        result.values_[i] = std::min(1.0f, values_[i] + other.values_[i]);
    return result;
}

Mask Mask::scaled(float factor) const {
    Mask result = *this;
    for (float& v : result.values_) v = clamp01(v * factor);
    return result;
}

// Stretches values about 0.5 and clamps them. Factor 2 turns 0.75 into 1 and 0.6 into 0.7,
// sharpening soft edges.
Mask Mask::contrast(float factor) const {
    Mask result = *this;
    for (float& v : result.values_) v = clamp01((v - 0.5f) * factor + 0.5f);
    return result;
}

// Canvas sample grid uses the fixed samples constant, so masks filled into it must come from shape
// or empty (or the same size and count).
Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      values_(static_cast<std::size_t>(width * samples) * static_cast<std::size_t>(height * samples),
              std::array<float, 4>{0, 0, 0, 0}) {}

// Composites paint over the canvas per sample, premultiplied: new = colour × a + old × (1 − a).
// Samples with no coverage are skipped, so paint is never called there.
void Canvas::fill(const Mask& mask, const Paint& paint, float opacity) {
    const int sw = width_ * samples;
    for (int sy = 0; sy < height_ * samples; ++sy)
        for (int sx = 0; sx < sw; ++sx) {
            const float a = mask.at(sx, sy) * opacity;
            if (a <= 0) continue;
            const Rgb c = paint(mask.centreOf(sx, sy));
            // Indexed with the canvas's own width, which relies on the mask having the same sample
            // grid.
            auto& v = values_[static_cast<std::size_t>(sy * sw + sx)];
            v = {c.r * a + v[0] * (1 - a), c.g * a + v[1] * (1 - a), c.b * a + v[2] * (1 - a),
                 a + v[3] * (1 - a)};
        }
}

// Averages the samples of each pixel, then divides the colour sums by the alpha sum to undo
// premultiplication. Example: 8 of 16 samples fully red, the rest empty: alpha 8 / 16 → 128, and
// red 8 / 8 = 1 → 255.
Picture Canvas::picture() const {
    Picture picture{width_, height_, {}};
    picture.pixels.resize(static_cast<std::size_t>(width_ * height_));
    const int sw = width_ * samples;
    constexpr float count = samples * samples;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            std::array<float, 4> sum{0, 0, 0, 0};
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i) {
                    const auto& v = values_[static_cast<std::size_t>((y * samples + j) * sw + x * samples + i)];
                    for (std::size_t k = 0; k < 4; ++k) sum[k] += v[k];
                }
            const float alpha = sum[3] / count;
            const auto byte = [](float v) {
                return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f));
            };
            auto& out = picture.at(x, y);
            out = {0, 0, 0, byte(alpha)};
            // Fully transparent pixels stay all zero; this also avoids dividing by a zero alpha
            // sum.
            if (out[3] == 0) continue;
            // Straight alpha: the colour of a partly covered pixel is what covers it.
            out[0] = byte(sum[2] / sum[3]);
            out[1] = byte(sum[1] / sum[3]);
            out[2] = byte(sum[0] / sum[3]);
        }
    return picture;
}

struct Font::Info {
    stbtt_fontinfo font;
};

// The file's bytes are kept in data_ because stb_truetype's font info points into that buffer
// rather than copying it. Empty or unreadable data throws.
Font::Font(const std::filesystem::path& file) : info_(std::make_unique<Info>()) {
    std::ifstream in(file, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data_.empty() || stbtt_InitFont(&info_->font, data_.data(), 0) == 0)
        throw std::runtime_error("cannot read the font " + file.string());
}

Font::~Font() = default;

// Pixels per font unit so that the em square spans pixelHeight.
float Font::scaleFor(float pixelHeight) const {
    return stbtt_ScaleForMappingEmToPixels(&info_->font, pixelHeight);
}

// Sums each character's advance and the kerning with the next one, in pixels; bearings play no
// part.
float Font::advance(std::string_view text, float pixelHeight) const {
    const float scale = scaleFor(pixelHeight);
    float width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int advanceWidth = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info_->font, text[i], &advanceWidth, &bearing);
        width += static_cast<float>(advanceWidth) * scale;
        if (i + 1 < text.size())
            width += static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, text[i], text[i + 1])) *
                     scale;
    }
    return width;
}

// y1 is the top of the 'H' outline in font units above the baseline, so this is the cap height in
// pixels.
float Font::capitalHeight(float pixelHeight) const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBox(&info_->font, 'H', &x0, &y0, &x1, &y1);
    return static_cast<float>(y1) * scaleFor(pixelHeight);
}

// Works in sample units: both the scale and the pen are multiplied by the sample count. Each glyph
// is rasterised at the pen's fractional offset, so letters keep sub-sample placement.
Mask Font::text(const Canvas& canvas, std::string_view text, float pixelHeight, Point origin) const {
    Mask mask = canvas.empty();
    const float perSample = static_cast<float>(mask.samples());
    const float scale = scaleFor(pixelHeight) * perSample;
    float penX = origin.x * perSample;
    const float baseline = origin.y * perSample;
    std::vector<unsigned char> glyph;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int code = text[i];
        const float whole = std::floor(penX), wholeY = std::floor(baseline);
        const float shiftX = penX - whole, shiftY = baseline - wholeY;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // x0, y0 are relative to the pen, with y growing downwards; y0 is negative for parts above
        // the baseline.
        stbtt_GetCodepointBitmapBoxSubpixel(&info_->font, code, scale, scale, shiftX, shiftY, &x0, &y0,
                                            &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // Empty boxes (a space, for instance) draw nothing but still advance the pen below.
        if (w > 0 && h > 0) {
            glyph.assign(static_cast<std::size_t>(w * h), 0);
            stbtt_MakeCodepointBitmapSubpixel(&info_->font, glyph.data(), w, h, w, scale, scale, shiftX,
                                              shiftY, code);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int sx = static_cast<int>(whole) + x0 + x, sy = static_cast<int>(wholeY) + y0 + y;
                    // Parts of a glyph outside the mask are clipped.
                    if (sx < 0 || sy < 0 || sx >= mask.sampleWidth() || sy >= mask.sampleHeight()) continue;
                    const float v = static_cast<float>(glyph[static_cast<std::size_t>(y * w + x)]) / 255.0f;
                    // Coverage adds and is capped at 1, so touching glyphs do not exceed full
                    // coverage.
                    mask.at(sx, sy) = std::min(1.0f, mask.at(sx, sy) + v);
                }
        }
        int advanceWidth = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info_->font, code, &advanceWidth, &bearing);
        penX += static_cast<float>(advanceWidth) * scale;
        if (i + 1 < text.size())
            penX += static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, code, text[i + 1])) * scale;
    }
    return mask;
}

namespace {

// The picture's rows bottom-up, as the program's picture writers take them: the first `bytes` of
// each pixel, no padding.
std::vector<std::uint8_t> bottomUpRows(const Picture& picture, std::size_t bytes) {
    std::vector<std::uint8_t> rows;
    rows.reserve(picture.pixels.size() * bytes);
    // Starting from the last row gives bottom-up order. With bytes = 3, each pixel's blue, green,
    // red are kept and alpha is dropped.
    for (int y = picture.height - 1; y >= 0; --y)
        for (int x = 0; x < picture.width; ++x) {
            const auto& p = picture.at(x, y);
            rows.insert(rows.end(), p.begin(), p.begin() + static_cast<std::ptrdiff_t>(bytes));
        }
    return rows;
}

}  // namespace

// Not the program's Targa writer: that one declares no alpha bits, and these pictures have eight.
void writeTarga32(const std::filesystem::path& file, const Picture& picture) {
    std::uint8_t header[18] = {};
    // Targa image type 2: uncompressed true-colour.
    header[2] = 2;
    // Width and height are 16-bit little-endian fields at offsets 12 and 14.
    orbiline::putLittle16(header + 12, static_cast<std::uint32_t>(picture.width));
    orbiline::putLittle16(header + 14, static_cast<std::uint32_t>(picture.height));
    // Pixel depth: 32 bits per pixel.
    header[16] = 32;
    header[17] = 8;  // eight alpha bits, bottom row first
    const std::vector<std::uint8_t> rows = bottomUpRows(picture, 4);
    orbiline::PictureFileWriter out(file.string());
    out.write(header, sizeof header);
    out.write(rows.data(), rows.size());
    out.commit();
}

void writeBitmap24(const std::filesystem::path& file, const Picture& picture) {
    // Rows are width × 3 bytes with no padding, three bytes per pixel, matching what
    // bottomUpRows(…, 3) produces.
    orbiline::WriteBMPFile(file.string(), {picture.width, picture.height}, picture.width * 3, 3,
                           bottomUpRows(picture, 3).data());
}

}  // namespace pictures
