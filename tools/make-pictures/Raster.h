#pragma once

// Drawing at several samples per pixel: shapes are coverage masks (from signed distances or
// glyphs), painted into a premultiplied canvas and averaged down, so every edge is soft and
// every partly covered pixel keeps the colour it shows.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pictures {

struct Rgb {
    float r, g, b;
};

Rgb mix(Rgb a, Rgb b, float t);
Rgb hex(std::uint32_t rrggbb);

struct Point {
    float x, y;
};

// Pixel coordinates run right and down from the top-left corner; pixel (i, j) covers
// [i, i + 1) × [j, j + 1).
using Distance = std::function<float(Point)>;
using Paint = std::function<Rgb(Point)>;

float roundedBox(Point p, float left, float top, float right, float bottom, float radius);
float circle(Point p, Point centre, float radius);
float polygon(Point p, const std::vector<Point>& corners);
float segment(Point p, Point a, Point b);
// A tilted ellipse; approximate away from the curve, which is all an outline needs.
float ellipse(Point p, Point centre, float radiusX, float radiusY, float angle);

Paint solid(Rgb colour);
Paint vertical(float top, Rgb topColour, float bottom, Rgb bottomColour);

class Mask {
public:
    Mask(int width, int height, int samples);

    // Covers where distance < 0, with a ramp one sample wide.
    static Mask of(int width, int height, int samples, const Distance& distance);

    float& at(int sx, int sy) { return values_[index(sx, sy)]; }
    float at(int sx, int sy) const { return values_[index(sx, sy)]; }
    int sampleWidth() const { return width_ * samples_; }
    int sampleHeight() const { return height_ * samples_; }
    int samples() const { return samples_; }
    Point centreOf(int sx, int sy) const;

    Mask shifted(float dx, float dy) const;
    Mask blurred(float radius) const;
    Mask minus(const Mask& other) const;
    Mask times(const Mask& other) const;
    Mask plus(const Mask& other) const;
    Mask scaled(float factor) const;

private:
    std::size_t index(int sx, int sy) const {
        return static_cast<std::size_t>(sy) * static_cast<std::size_t>(sampleWidth()) +
               static_cast<std::size_t>(sx);
    }

    int width_, height_, samples_;
    std::vector<float> values_;
};

// Straight (not premultiplied) blue, green, red, alpha; rows top-down.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::array<std::uint8_t, 4>> pixels;

    std::array<std::uint8_t, 4>& at(int x, int y) {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }
    const std::array<std::uint8_t, 4>& at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * width + x)];
    }
};

class Canvas {
public:
    static constexpr int samples = 4;
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    Mask shape(const Distance& distance) const { return Mask::of(width_, height_, samples, distance); }
    Mask empty() const { return Mask(width_, height_, samples); }
    void fill(const Mask& mask, const Paint& paint, float opacity = 1.0f);

    Picture picture() const;

private:
    int width_, height_;
    std::vector<std::array<float, 4>> values_;  // premultiplied r, g, b, a per sample
};

class Font {
public:
    explicit Font(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float advance(std::string_view text, float pixelHeight) const;
    // Height of a capital letter above the baseline.
    float capitalHeight(float pixelHeight) const;
    // The text's coverage with its baseline starting at origin.
    Mask text(const Canvas& canvas, std::string_view text, float pixelHeight, Point origin) const;

private:
    float scaleFor(float pixelHeight) const;

    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
};

void writeTarga32(const std::filesystem::path& file, const Picture& picture);
// Opaque 24-bit BMP; alpha is ignored.
void writeBitmap24(const std::filesystem::path& file, const Picture& picture);

}  // namespace pictures
