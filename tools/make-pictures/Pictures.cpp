/*
 * Draws the interface pictures from distance functions turned into masks on a Canvas, and renders
 * a preview that composes them into a window. Most buttons are built in two layers: plate lays
 * down a shadow, a rim and a lit face, then glyph puts a shadowed pale symbol on top. mark and
 * wordmark draw the logo. drawPictures produces the named resources in a fixed order, making the
 * background tile first because aboutLogo paints over a tiling of it. drawPreview finds those
 * resources by name and draws the same window three times, once per button state, stacked in one
 * picture.
 */
#include "Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace pictures {
namespace {

// One light from the top left; slate plates, pale glyphs, one warm accent in the mark.
const Rgb shadowColour = hex(0x05070c);
const Rgb rimColour = hex(0x10141d);
const Rgb faceTop = hex(0x5d6f92);
const Rgb faceBottom = hex(0x333f59);
const Rgb glyphTop = hex(0xf4f7fc);
const Rgb glyphBottom = hex(0xc6d1e3);
const Rgb glyphShadow = hex(0x0a0e16);
const Rgb white = hex(0xffffff);
const Rgb black = hex(0x000000);
const Rgb accent = hex(0xf7a531);
const Rgb accentDeep = hex(0xb8650f);
const Rgb sphereLight = hex(0xa6dcff);
const Rgb sphereMid = hex(0x2f7fcf);
const Rgb sphereDark = hex(0x0e2d58);
const Rgb wordColour = hex(0xe9eef7);
const Rgb backgroundBase = hex(0x232a38);

// A raised plate: soft shadow below right, dark rim, lit face. Returns the face, inside the rim.
Mask plate(Canvas& canvas, const Distance& body, float top, float bottom) {
    // Order matters: the blurred, offset shadow goes first, then the whole outline in the rim
    // colour. The face is drawn one pixel inside it, leaving a one-pixel rim visible.
    const Mask outline = canvas.shape(body);
    canvas.fill(outline.shifted(1.0f, 1.5f).blurred(2.0f), solid(shadowColour), 0.45f);
    canvas.fill(outline, solid(rimColour));
    const Mask face = canvas.shape([&](Point p) { return body(p) + 1.0f; });
    canvas.fill(face, vertical(top + 1, faceTop, bottom - 1, faceBottom));
    // The gloss covers only the half-plane above the middle row, fading from white at the top to
    // the face colour at the middle, at 12%.
    const float middle = (top + bottom) / 2;
    canvas.fill(face.times(canvas.shape([=](Point p) { return p.y - middle; })),
                vertical(top, white, middle, faceTop), 0.12f);
    // Subtracting the face moved down one pixel leaves its top edge band, which gets a highlight.
    // Moving it up instead leaves the bottom edge, which is darkened.
    canvas.fill(face.minus(face.shifted(0, 1)), solid(white), 0.35f);
    canvas.fill(face.minus(face.shifted(0, -1)), solid(black), 0.25f);
    return face;
}

// A pale glyph raised off the face: its shadow falls down and a little right.
void glyph(Canvas& canvas, const Mask& shape, float top, float bottom) {
    // The shadow is filled first, so the glyph covers it except for the offset sliver.
    canvas.fill(shape.shifted(0.5f, 1), solid(glyphShadow), 0.75f);
    canvas.fill(shape, vertical(top, glyphTop, bottom, glyphBottom));
}

// Unhinted small type looks soft and, pale on dark, thin: steepen its edges a little.
Mask crisp(const Mask& text) { return text.contrast(1.35f); }

// A triangle with rounded corners pointing along (dx, dy) from its centre.
Distance arrow(Point centre, float dx, float dy, float length, float width) {
    // Each extent is shortened by the rounding, and the polygon distance is then reduced by it, so
    // the rounded corners grow the shape back to about its full length and width. The tip sits 55%
    // of the length ahead of the centre. (dx, dy) is used as a unit direction, with (-dy, dx)
    // across it. Example: length 11 and width 13 give a tip 5.05 and a back 3.95 from the centre,
    // reaching about 6.05 ahead once rounded.
    constexpr float rounding = 1.0f;
    const float tip = length * 0.55f - rounding, back = length * 0.45f - rounding;
    const float half = width / 2 - rounding;
    const std::vector<Point> corners = {
        {centre.x + dx * tip, centre.y + dy * tip},
        {centre.x - dx * back - dy * half, centre.y - dy * back + dx * half},
        {centre.x - dx * back + dy * half, centre.y - dy * back - dx * half},
    };
    return [corners](Point p) { return polygon(p, corners) - rounding; };
}

Distance box(float left, float top, float right, float bottom, float radius) {
    return [=](Point p) { return roundedBox(p, left, top, right, bottom, radius); };
}

Distance disc(Point centre, float radius) {
    return [=](Point p) { return circle(p, centre, radius); };
}

// Union of the parts, starting from an empty mask, so an empty list draws nothing.
Mask united(const Canvas& canvas, const std::vector<Distance>& parts) {
    Mask all = canvas.empty();
    for (const auto& part : parts) all = all.plus(canvas.shape(part));
    return all;
}

Picture textButton(const Fonts& fonts, const char* word) {
    constexpr int width = 64, height = 28;
    Canvas canvas(width, height);
    // Right and bottom stop 3 pixels short of the picture edge, leaving room for the plate's
    // offset, blurred shadow.
    const float left = 1, top = 1, right = width - 3, bottom = height - 3;
    plate(canvas, box(left, top, right, bottom, 5), top, bottom);
    // Capitals exactly 10 pixels high, from pixel edge to pixel edge, keep their bars sharp.
    constexpr float capital = 10;
    // The font is measured at size 1 and scaled, which relies on capital height growing in
    // proportion to size.
    const float size = capital / fonts.bold.capitalHeight(1);
    // Rounding puts both the baseline and the capital tops on whole pixel rows. Example: top 1 and
    // bottom 25 give a middle of 13, a baseline of 18, and capitals spanning rows 8 to 18.
    const float baseline = std::round((top + bottom) / 2 + capital / 2);
    // The word is centred horizontally, snapped to a quarter-pixel grid.
    const float x = std::round(((left + right) / 2 - fonts.bold.advance(word, size) / 2) * 4) / 4;
    glyph(canvas, crisp(fonts.bold.text(canvas, word, size, {x, baseline})), baseline - capital, baseline);
    return canvas.picture();
}

Picture arrowButton(int width, int height, float dx, float dy) {
    Canvas canvas(width, height);
    const float left = 1, top = 1, right = static_cast<float>(width) - 3,
                bottom = static_cast<float>(height) - 3;
    plate(canvas, box(left, top, right, bottom, 6), top, bottom);
    const Point centre{(left + right) / 2, (top + bottom) / 2};
    const float length = 11, across = 13;
    const auto shape = canvas.shape(arrow(centre, dx, dy, length, across));
    // The glyph gradient spans 14 pixels centred on the arrow.
    glyph(canvas, shape, centre.y - 7, centre.y + 7);
    return canvas.picture();
}

// Grooves along the diagonals show where the pad's quarters meet.
void grooves(Canvas& canvas, Point centre, float inner, float outer) {
    // Four segments run from inner to outer along the diagonals, each about 0.9 pixels wide. A
    // faint white copy one pixel lower, under the dark groove, makes it look cut in.
    Mask lines = canvas.empty();
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            const Point a{centre.x + sx * inner, centre.y + sy * inner};
            const Point b{centre.x + sx * outer, centre.y + sy * outer};
            lines = lines.plus(canvas.shape([=](Point p) { return segment(p, a, b) - 0.45f; }));
        }
    canvas.fill(lines.shifted(0, 1), solid(white), 0.14f);
    canvas.fill(lines, solid(rimColour), 0.55f);
}

Picture directionPad(const Fonts&) {
    constexpr int size = 39;
    Canvas canvas(size, size);
    // The centre and radius place the disc over pixels 1 to 36 of the 39-pixel square, leaving the
    // lower right for the shadow.
    const Point centre{18.5f, 18.5f};
    const float radius = 17.5f;
    plate(canvas, disc(centre, radius), centre.y - radius, centre.y + radius);
    grooves(canvas, centre, 3.5f, 12.5f);
    // Each arrow sits reach away from the centre and points away from it. The glyph gradient runs
    // from the top arrow's outer end to the bottom arrow's.
    const float reach = 10.5f, length = 9, across = 11;
    const Mask arrows = united(canvas, {
        arrow({centre.x, centre.y - reach}, 0, -1, length, across),
        arrow({centre.x, centre.y + reach}, 0, 1, length, across),
        arrow({centre.x - reach, centre.y}, -1, 0, length, across),
        arrow({centre.x + reach, centre.y}, 1, 0, length, across),
    });
    glyph(canvas, arrows, centre.y - reach - 4, centre.y + reach + 4);
    // A small dark dot marks the hub where the grooves point.
    canvas.fill(canvas.shape(disc(centre, 2.2f)), solid(rimColour), 0.6f);
    return canvas.picture();
}

Picture levelPad() {
    constexpr int size = 32;
    Canvas canvas(size, size);
    const Point centre{15.0f, 15.0f};
    const float radius = 14.0f;
    plate(canvas, disc(centre, radius), centre.y - radius, centre.y + radius);
    // Up and down arrows with a horizontal bar between them, 12 pixels long and about 2.2 thick.
    const float reach = 7.5f, length = 7, across = 9;
    const Mask marks = united(canvas, {
        arrow({centre.x, centre.y - reach}, 0, -1, length, across),
        arrow({centre.x, centre.y + reach}, 0, 1, length, across),
        [=](Point p) { return segment(p, {centre.x - 6, centre.y}, {centre.x + 6, centre.y}) - 1.1f; },
    });
    glyph(canvas, marks, centre.y - reach - 4, centre.y + reach + 4);
    return canvas.picture();
}

// The mark: a lit sphere with a tilted orbit passing behind it and in front of it.
void mark(Canvas& canvas, Point centre, float scale, float minimumLine) {
    const float radius = 9.5f * scale;
    const float ringX = 13.0f * scale, ringY = 4.3f * scale, tilt = -0.38f;
    // minimumLine keeps the orbit from thinning at small scales. Example: a 16-pixel icon passes a
    // scale of 16/34, about 0.47, so 0.95 * scale is 0.45 and the 0.75 floor is used.
    const float line = std::max(0.95f * scale, minimumLine);
    // Taking the absolute ellipse distance and subtracting line makes a band line wide on each
    // side of the ellipse outline.
    const Mask ring = canvas.shape([=](Point p) {
        return std::abs(ellipse(p, centre, ringX, ringY, tilt)) - line;
    });
    const float c = std::cos(tilt), s = std::sin(tilt);
    // Behind the sphere is the far half of the orbit, above its long axis.
    const Mask far = canvas.shape([=](Point p) { return -s * (p.x - centre.x) + c * (p.y - centre.y); });
    const Mask back = ring.minus(far.scaled(1.0f));
    const Mask front = ring.times(far);
    const Mask sphere = canvas.shape(disc(centre, radius));

    const Paint accentPaint = vertical(centre.y - ringY * 2, accent, centre.y + ringY * 2, accentDeep);
    canvas.fill(sphere.plus(ring).shifted(0.8f * scale, 1.2f * scale).blurred(1.6f * scale),
                solid(shadowColour), 0.5f);
    // back is drawn before the sphere, so the sphere hides its middle; front comes after, over the
    // sphere.
    canvas.fill(back, accentPaint, 0.85f);
    const Point light{centre.x - radius * 0.38f, centre.y - radius * 0.42f};
    // Shading depends on distance from an off-centre light point, divided by 1.45 radius. Up to
    // 0.5 it goes from the light colour to the middle one, then to the dark one, clamped at 1.
    // Example: at radius 9.5, the middle colour lies about 6.9 pixels from the light.
    canvas.fill(sphere, [=](Point p) {
        const float d = std::sqrt((p.x - light.x) * (p.x - light.x) + (p.y - light.y) * (p.y - light.y)) /
                        (radius * 1.45f);
        return d < 0.5f ? mix(sphereLight, sphereMid, d / 0.5f)
                        : mix(sphereMid, sphereDark, std::min(1.0f, (d - 0.5f) / 0.5f));
    });
    // A band 0.9 * scale wide inside the sphere's edge is darkened to outline it.
    const Mask rim = sphere.minus(canvas.shape(disc(centre, radius - 0.9f * scale)));
    canvas.fill(rim, solid(sphereDark), 0.6f);
    canvas.fill(canvas.shape(disc(light, radius * 0.22f)).blurred(radius * 0.25f), solid(white), 0.55f);
    // The orbit's front half, with a dark seam where it crosses the sphere.
    canvas.fill(front.shifted(0, 0.8f * scale).times(sphere), solid(sphereDark), 0.5f);
    canvas.fill(front, accentPaint);
    const float t = 2.2f;
    // The point at parameter t on the ellipse, (ringX cos t, ringY sin t), rotated by tilt and
    // moved to the centre.
    const Point moon{centre.x + c * ringX * std::cos(t) - s * ringY * std::sin(t),
                     centre.y + s * ringX * std::cos(t) + c * ringY * std::sin(t)};
    // The moon's radius has a floor of 2.2 times minimumLine, so it stays visible on small icons.
    // Its blurred copy makes a glow.
    const Mask moonShape = canvas.shape(disc(moon, std::max(2.1f * scale, minimumLine * 2.2f)));
    canvas.fill(moonShape.blurred(2.0f * scale), solid(accent), 0.6f);
    canvas.fill(moonShape, [=](Point p) {
        // Pale from 2 * scale above the moon's centre and upward, reaching the accent colour 2 *
        // scale below it.
        return mix(hex(0xfff2d6), accent, std::min(1.0f, (p.y - moon.y + 2 * scale) / (4 * scale)));
    });
}

// "Orbiline", its first half strong.
void wordmark(Canvas& canvas, const Fonts& fonts, float size, Point origin) {
    // The regular part starts where the bold part's advance ends, so wordmarkWidth must sum the
    // same two advances.
    const float strong = fonts.bold.advance("Orbi", size);
    const float capital = fonts.bold.capitalHeight(size);
    const Mask word = crisp(fonts.bold.text(canvas, "Orbi", size, origin)
                                .plus(fonts.regular.text(canvas, "line", size, {origin.x + strong, origin.y})));
    canvas.fill(word.shifted(0.5f, 1.0f).blurred(1.2f), solid(shadowColour), 0.7f);
    canvas.fill(word, vertical(origin.y - capital, glyphTop, origin.y, wordColour));
}

float wordmarkWidth(const Fonts& fonts, float size) {
    return fonts.bold.advance("Orbi", size) + fonts.regular.advance("line", size);
}

Picture logoButton(const Fonts& fonts) {
    constexpr float size = 17;
    constexpr float textLeft = 31;
    // The picture is as wide as the word needs: the word starts at 31, the total is rounded up,
    // and 4 pixels are added for its shadow.
    const int width = static_cast<int>(std::ceil(textLeft + wordmarkWidth(fonts, size))) + 4;
    constexpr int height = 28;
    Canvas canvas(width, height);
    mark(canvas, {14.5f, 13.0f}, 1.0f, 0.0f);
    const float capital = fonts.bold.capitalHeight(size);
    // The baseline is rounded so the capitals sit centred on y = 13, the mark's centre.
    const float baseline = std::round(13.0f + capital / 2);
    wordmark(canvas, fonts, size, {textLeft, baseline});
    return canvas.picture();
}

Picture icon(int size) {
    Canvas canvas(size, size);
    const float s = static_cast<float>(size);
    // edge is one pixel of the 32-pixel design, so all sizes keep its proportions. At size 32,
    // edge is 1 and the corner radius is 6.
    const float edge = s / 32;
    const Distance body = box(0.5f * edge, 0.5f * edge, s - 0.5f * edge, s - 0.5f * edge, 6 * edge);
    canvas.fill(canvas.shape(body), solid(rimColour));
    canvas.fill(canvas.shape([&](Point p) { return body(p) + edge; }),
                vertical(0, hex(0x3a465f), s, hex(0x1b212d)));
    // Below 20 pixels the mark is scaled by s/34 instead of s/32, so it is drawn slightly smaller,
    // with a 0.75-pixel floor on its lines.
    mark(canvas, {s / 2, s / 2}, size < 20 ? s / 34 : s / 32, size < 20 ? 0.75f : 0.0f);
    return canvas.picture();
}

// Periodic lattice noise: the tile's left edge continues its right edge, and its top its bottom.
float tileNoise(int x, int y, int cellsX, int cellsY, std::uint32_t seed) {
    const auto hash = [seed](int i, int j) {
        std::uint32_t h = static_cast<std::uint32_t>(i) * 0x8da6b343u ^ static_cast<std::uint32_t>(j) * 0xd8163841u ^ seed;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        // The hash yields a value from 0 to 1, taken from its low 16 bits.
        return static_cast<float>(h & 0xffff) / 65535.0f;
    };
    // Samples at pixel centres across a 64-pixel tile, so cellsX cells span its width. Example: x
    // = 63 and cellsX = 4 give fx of about 3.97, blending cells 3 and 4; cell 4 wraps to 0, the
    // same cell the left edge uses.
    const float fx = (static_cast<float>(x) + 0.5f) * static_cast<float>(cellsX) / 64.0f;
    const float fy = (static_cast<float>(y) + 0.5f) * static_cast<float>(cellsY) / 64.0f;
    const int i = static_cast<int>(std::floor(fx)), j = static_cast<int>(std::floor(fy));
    const auto smooth = [](float t) { return t * t * (3 - 2 * t); };
    const float u = smooth(fx - static_cast<float>(i)), v = smooth(fy - static_cast<float>(j));
    // Adding the count before the second modulo keeps negative indices in range, and the wrap
    // makes the noise periodic.
    const auto at = [&](int a, int b) { return hash((a % cellsX + cellsX) % cellsX, (b % cellsY + cellsY) % cellsY); };
    const float top = at(i, j) + (at(i + 1, j) - at(i, j)) * u;
    const float bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * u;
    return top + (bottom - top) * v;
}

Picture background() {
    constexpr int size = 64;
    Picture picture{size, size, {}};
    picture.pixels.resize(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float cloud = 0.5f * tileNoise(x, y, 4, 4, 11) + 0.3f * tileNoise(x, y, 8, 8, 23) +
                                0.2f * tileNoise(x, y, 16, 16, 37);
            const float streaks = tileNoise(x, y, 4, 64, 43);
            const float grain = tileNoise(x, y, 64, 64, 51);
            // Each noise is centred on zero and weighted, so the shade moves the base colour by at
            // most 0.045 either way. The 4 by 64 streak layer changes row by row but slowly
            // across, giving horizontal streaks.
            const float shade = (cloud - 0.5f) * 0.05f + (streaks - 0.5f) * 0.025f + (grain - 0.5f) * 0.015f;
            const Rgb c = backgroundBase;
            const auto byte = [shade](float v) {
                // Channels are clamped to at least 1, so no pixel is pure black.
                return static_cast<std::uint8_t>(std::clamp(std::lround((v + shade) * 255.0f), 1l, 255l));
            };
            // Bytes are stored as blue, green, red, alpha.
            picture.at(x, y) = {byte(c.b), byte(c.g), byte(c.r), 255};
        }
    return picture;
}

Picture aboutLogo(const Fonts& fonts, const Picture& tile) {
    constexpr int width = 120, height = 56;
    Canvas canvas(width, height);
    // The box reaches one pixel past every edge, so the border pixels are fully covered.
    const auto full = canvas.shape(box(-1, -1, width + 1, height + 1, 0));
    canvas.fill(full, [&](Point p) {
        // Reads the tile's bytes back, in blue, green, red order, as colour values, repeating the
        // tile across the 120 by 56 canvas.
        const auto& t = tile.at(static_cast<int>(p.x) % tile.width, static_cast<int>(p.y) % tile.height);
        return Rgb{static_cast<float>(t[2]) / 255.0f, static_cast<float>(t[1]) / 255.0f,
                   static_cast<float>(t[0]) / 255.0f};
    });
    mark(canvas, {23.0f, 27.0f}, 1.3f, 0.0f);
    constexpr float size = 16;
    // The word is centred in the space right of x = 44, beside the mark.
    const float left = std::round(44 + (width - 44 - wordmarkWidth(fonts, size)) / 2);
    wordmark(canvas, fonts, size, {left, std::round(27 + fonts.bold.capitalHeight(size) / 2)});
    Picture picture = canvas.picture();
    // Black would read as transparent in a 24-bit picture.
    for (auto& p : picture.pixels) {
        // Pure black becomes (1, 1, 1), and every pixel is made opaque.
        if ((p[0] | p[1] | p[2]) == 0) p = {1, 1, 1, 255};
        p[3] = 255;
    }
    return picture;
}

}  // namespace

std::vector<Resource> drawPictures(const Fonts& fonts) {
    std::vector<Resource> all;
    // Each picture is taken by value and moved into the list. Its name is what the preview later
    // looks up.
    const auto add = [&](const char* name, const char* type, const char* file, Picture picture) {
        all.push_back({name, type, file, std::move(picture)});
    };
    // The tile is made first and kept because aboutLogo draws over it.
    const Picture tile = background();
    add("BACKGROUND", "BITMAP24", "background.bmp", tile);
    add("BUTTON_FILE", "TARGA32", "button_file.tga", textButton(fonts, "File"));
    add("BUTTON_PAINT", "TARGA32", "button_paint.tga", textButton(fonts, "Paint"));
    add("BUTTON_HELP", "TARGA32", "button_help.tga", textButton(fonts, "Help"));
    add("BUTTON_ARROWLEFT", "TARGA32", "button_arrowleft.tga", arrowButton(36, 39, -1, 0));
    add("BUTTON_ARROWRIGHT", "TARGA32", "button_arrowright.tga", arrowButton(36, 39, 1, 0));
    add("BUTTON_ARROWFLBR", "TARGA32", "button_arrowflbr.tga", directionPad(fonts));
    add("BUTTON_ARROWUP", "TARGA32", "button_arrowup.tga", arrowButton(32, 30, 0, -1));
    add("BUTTON_ARROWDOWN", "TARGA32", "button_arrowdown.tga", arrowButton(32, 30, 0, 1));
    add("BUTTON_ARROWUHD", "TARGA32", "button_arrowuhd.tga", levelPad());
    add("BUTTON_LOGO", "TARGA32", "button_logo.tga", logoButton(fonts));
    add("ABOUT_LOGO", "BITMAP24", "about_logo.bmp", aboutLogo(fonts, tile));
    add("OrbilineIcon", "TARGA32", "icon32.tga", icon(32));
    add("OrbilineIcon16", "TARGA32", "icon16.tga", icon(16));
    return all;
}

namespace {

// Returns the first resource with this name. It throws logic_error when none matches, so the
// preview needs every name it asks for.
const Picture& find(const std::vector<Resource>& resources, const std::string& name) {
    for (const auto& resource : resources)
        if (resource.name == name) return resource.picture;
    throw std::logic_error("no picture " + name);
}

// An opaque picture in window coordinates: y counts rows from the bottom, as the scene does.
struct Window {
    Picture picture;

    // Flips the row: window y = 0 is the picture's last row.
    std::array<std::uint8_t, 4>& at(int x, int y) { return picture.at(x, picture.height - 1 - y); }

    // Copies the tile in picture rows, starting from the top left.
    void tile(const Picture& tile) {
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.at(x, y) = tile.at(x % tile.width, y % tile.height);
    }

    // The push button's composition of its picture over what is behind it; (x, y) is its
    // bottom-left corner.
    void button(const Picture& image, int x, int y, int state) {
        // brighten adds 32, capped at 255. blend weighs the foreground by a out of 256.
        const auto brighten = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255, v + 32)); };
        const auto blend = [](int f, int b, int a) { return static_cast<std::uint8_t>((f * a + b * (256 - a)) >> 8); };
        for (int j = 0; j < image.height; ++j)
            for (int i = 0; i < image.width; ++i) {
                // (i, j) counts rows from the bottom, like the window.
                int si = i, sj = j;
                // In state 2 the picture moves 2 pixels right and 2 down; source pixels that would
                // fall outside it are skipped.
                if (state == 2) {
                    si = i - 2;
                    sj = j + 2;
                    if (si < 0 || sj >= image.height) continue;
                }
                const auto& f = image.at(si, image.height - 1 - sj);
                // The image placed at (x, y) must fit inside the window.
                auto& b = at(x + i, y + j);
                int a = f[3];
                // Fully transparent pixels are skipped; state 2 also drops those below half alpha.
                if (a == 0 || (state == 2 && a < 128)) continue;
                if (a == 255) {
                    // Opaque pixels are copied, and brightened in every state but 0. Partly
                    // transparent ones are never brightened.
                    for (std::size_t k = 0; k < 3; ++k) b[k] = state == 0 ? f[k] : brighten(f[k]);
                    continue;
                }
                // Alpha becomes a weight out of 256: above 128 it gains one, so 200 weighs 201.
                // State 2 stretches it instead, so 128 gives 32 and 240 or more gives 255,
                // sharpening the edge.
                a = state == 2 ? std::clamp(2 * a - 224, 0, 255) : (a > 128 ? a + 1 : a);
                for (std::size_t k = 0; k < 3; ++k) b[k] = blend(f[k], b[k], a);
            }
    }

    // Tints the border of a rectangle so it looks raised or sunken, mitred at the corners.
    void bevel(int x, int y, int width, int height, int thickness, bool sunken) {
        struct Tint {
            int weight, offset;
        };
        // Each tint computes (p * (256 - weight) + offset) / 256. The dark tints scale toward
        // black by weight/256, about 70, 40 and 20 percent. light20's offset 13005 is 51 * 255, so
        // it moves 20 percent toward 255: p = 0 becomes 50 and p = 255 stays 255.
        const Tint dark70{179, 0}, dark40{102, 0}, dark20{51, 0}, light20{51, 13005};
        // Raised puts dark at the bottom and right and light at the top. Sunken swaps the top and
        // bottom tints and exchanges the side shades.
        const Tint bottomTint = sunken ? light20 : dark70, topTint = sunken ? dark70 : light20;
        const Tint rightTint = sunken ? dark20 : dark40, leftTint = sunken ? dark40 : dark20;
        const int t = thickness;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                const bool bottom = j < t, top = j >= height - t;
                const bool left = i < t, right = i >= width - t;
                if (!bottom && !top && !left && !right) continue;
                Tint tint = left ? leftTint : rightTint;
                // In a corner square, the pixel goes to the horizontal band or to the side band by
                // comparing its distance from the side edge with its row, giving a diagonal mitre.
                if (bottom || top) {
                    const int r = bottom ? j : j - (height - t);
                    const int c = left ? i : width - 1 - i;
                    const bool own = !(left || right) || (bottom ? c > r : c > t - r);
                    if (own) tint = bottom ? bottomTint : topTint;
                }
                auto& p = at(x + i, y + j);
                for (std::size_t k = 0; k < 3; ++k)
                    p[k] = static_cast<std::uint8_t>((p[k] * (256 - tint.weight) + tint.offset) >> 8);
            }
    }
};

// A stand-in for the 3D view: sky over a horizon.
void sky(Window& window, int x, int y, int width, int height) {
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            // v runs up from 0 at the bottom row. The lower 35 percent uses one gradient; the rest
            // uses another that reaches its last colour at v = 0.85.
            const float v = static_cast<float>(j) / static_cast<float>(height);
            Rgb c = v > 0.35f ? mix(hex(0xe9b98a), hex(0x3f6fae), std::min(1.0f, (v - 0.35f) / 0.5f))
                              : mix(hex(0x2e3b2c), hex(0x58624a), v / 0.35f);
            const auto byte = [](float f) { return static_cast<std::uint8_t>(std::lround(f * 255)); };
            window.at(x + i, y + j) = {byte(c.b), byte(c.g), byte(c.r), 255};
        }
}

void scene(Window& window, const std::vector<Resource>& r, int state) {
    const int w = window.picture.width, h = window.picture.height;
    const Picture &file = find(r, "BUTTON_FILE"), &paint = find(r, "BUTTON_PAINT"), &help = find(r, "BUTTON_HELP");
    const Picture &left = find(r, "BUTTON_ARROWLEFT"), &right = find(r, "BUTTON_ARROWRIGHT");
    const Picture &pad = find(r, "BUTTON_ARROWFLBR"), &up = find(r, "BUTTON_ARROWUP");
    const Picture &down = find(r, "BUTTON_ARROWDOWN"), &level = find(r, "BUTTON_ARROWUHD");
    const Picture& logo = find(r, "BUTTON_LOGO");
    window.tile(find(r, "BACKGROUND"));
    // The margins come from the picture sizes: room below for the arrow row, to the right for the
    // arrow column, and above for the strip of text buttons.
    const int bottomMargin = left.height + 7, rightMargin = up.width + 7, topStrip = 7 + file.height + 6;
    // Example: a 640-pixel window with a 32-wide up arrow gives rightMargin 39 and viewWidth 571.
    const int viewWidth = w - 30 - rightMargin, viewHeight = h - bottomMargin - topStrip;
    // The outer bevel is drawn first, so the buttons land over it.
    window.bevel(0, 0, w, h, 3, false);
    // Buttons are placed by their bottom-left corner, so this puts the strip's top row 8 rows
    // below the window's top row.
    const int stripY = h - (file.height + 7) - 1;
    window.button(file, 30, stripY, state);
    window.button(paint, 30 + file.width, stripY, state);
    window.button(help, 30 + file.width + paint.width, stripY, state);
    // The row starts one arrow left of the pad, so that the pad is centred under the view.
    int x = 30 + viewWidth / 2 - pad.width / 2 - left.width;
    // Each button's y is chosen so that the tops of the three line up at left.height + 4.
    window.button(left, x, left.height + 4 - left.height, state);
    window.button(pad, x += left.width, left.height + 4 - pad.height, state);
    window.button(right, x += pad.width, left.height + 4 - right.height, state);
    const int columnX = w - 3 - up.width - 1;
    // The column starts low enough that the level pad is centred on the view's middle height.
    int y = bottomMargin + viewHeight / 2 - down.height - level.height / 2;
    window.button(down, columnX, y, state);
    window.button(level, columnX, y += down.height, state);
    window.button(up, columnX, y += level.height, state);
    // The logo is right-aligned on the text buttons' row, ending rightMargin + 1 pixels from the
    // window edge.
    window.button(logo, w - (logo.width + rightMargin) - 1, stripY, state);
    // The sunken bevel frames the view 2 pixels out on each side; the sky then fills the inside.
    window.bevel(28, bottomMargin - 2, viewWidth + 4, viewHeight + 4, 2, true);
    sky(window, 30, bottomMargin, viewWidth, viewHeight);
}

}  // namespace

Picture drawPreview(const std::vector<Resource>& resources) {
    constexpr int width = 640, sceneHeight = 300;
    // The three scenes, one per button state, go into consecutive blocks of 640 * 300 pixels,
    // state 0 first.
    Picture preview{width, sceneHeight * 3, {}};
    preview.pixels.resize(static_cast<std::size_t>(width * sceneHeight * 3));
    for (int state = 0; state < 3; ++state) {
        Window window{Picture{width, sceneHeight, {}}};
        window.picture.pixels.resize(static_cast<std::size_t>(width * sceneHeight));
        scene(window, resources, state);
        std::copy(window.picture.pixels.begin(), window.picture.pixels.end(),
                  preview.pixels.begin() + state * width * sceneHeight);
    }
    return preview;
}

}  // namespace pictures
