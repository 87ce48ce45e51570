/*
 * Stateless layout and picture helpers for the scene: margins from button sizes, converting
 * between client and view sizes, fitting a requested view between limits, placing the arrow
 * buttons, flipping bottom-up positions into top-down window rectangles, doubling a
 * half-resolution picture in place, compass ticks, and a colour-index palette. Scene calls them
 * with sizes taken from its widgets.
 */
#include "view/SceneLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace orbiline {

// For example, a File button 20 high, a left arrow 16 high and an up arrow 16 wide give a bottom
// of 23, a right of 23 and a top of 33. With the fixed left of 30, a 640×480 client then leaves a
// 587×424 view.
SceneMargins sceneMargins(ImageSize fileButton, ImageSize arrowLeft, ImageSize arrowUp) {
    SceneMargins margins;
    margins.bottom = arrowLeft.height + 7;
    margins.right = arrowUp.width + 7;
    margins.top = 7 + fileButton.height + 6;
    return margins;
}

ImageSize viewSizeForClient(ImageSize client, const SceneMargins& margins) {
    return {client.width - SceneMargins::left - margins.right,
            client.height - margins.bottom - margins.top};
}

ImageSize clientSizeForView(ImageSize view, const SceneMargins& margins) {
    return {SceneMargins::left + view.width + margins.right,
            margins.bottom + view.height + margins.top};
}

// Rounds up so an odd side still covers the last view pixel; for example, 5×3 becomes 3×2.
ImageSize halfImageSize(ImageSize view) { return {(view.width + 1) / 2, (view.height + 1) / 2}; }

void doubleHalfImage(BGRImage& view, const BGRImage& half) {
    // Backwards, so that no half-image pixel is overwritten before its last use. A view row that
    // repeats the row above it is a copy of that row.
    const auto rowBytes = static_cast<std::size_t>(view.width) * 3;
    // For a view 3 rows high, row 2 comes from half row 1, row 1 from half row 0, and row 0 is a
    // copy of row 1.
    for (std::int32_t y = view.height - 1; y >= 0; --y) {
        std::uint8_t* to = view.row(y);
        if (y + 1 < view.height && (y + 1) / 2 == y / 2) {
            std::memcpy(to, view.row(y + 1), rowBytes);
            continue;
        }
        const std::uint8_t* from = half.row(y / 2);
        // Running x downwards writes view pixels 2x and 2x+1 after reading half pixel x. The pixel
        // is copied out first because at x = 0 of row 0 the source and the destination may be the
        // same bytes. With width 5, x = 2 writes only view pixel 4.
        for (std::int32_t x = (view.width - 1) / 2; x >= 0; --x) {
            std::uint8_t pixel[3];
            std::memcpy(pixel, from + 3 * x, 3);
            if (2 * x + 1 < view.width) std::memcpy(to + 6 * x + 3, pixel, 3);
            std::memcpy(to + 6 * x, pixel, 3);
        }
    }
}

CompassTicks compassTicks(ViewAngles view) {
    // std::remainder brings the heading into [−π, π], and dividing by −π flips its sign into
    // −1..1. For example, 3π/2 becomes −π/2 and gives a tick of 0.5. A pitch of ±π/2 gives ±1.
    const double h = std::remainder(double(view.h), 2 * std::numbers::pi);
    return {static_cast<float>(h / -std::numbers::pi),
            static_cast<float>(double(view.v) / (std::numbers::pi / 2))};
}

namespace {

// Below 1 shrinks a side over the largest, above 1 grows one under the smallest, and 1 leaves it
// unchanged.
double axisScale(double requested, double smallest, double largest) {
    if (requested > largest) return largest / requested;
    if (requested < smallest) return smallest / requested;
    return 1;
}

}  // namespace

// With keepAspect and a ratio the limits can hold, both sides take one factor: the larger if
// neither side must shrink, otherwise the smaller. For example, 2000×500 within 100×100..1000×800
// gives factors 0.5 and 1. Its ratio of 4 lies between 0.125 and 10, so both sides use 0.5 and the
// result is 1000×250 (truncated).
ImageSize fittedViewSize(ImageSize requested, ImageSize smallest, ImageSize largest,
                         bool keepAspect) {
    // A side of no pixels has no scale; it is asked for as one pixel.
    const double w = std::max(requested.width, 1), h = std::max(requested.height, 1);
    const double minW = std::max(smallest.width, 1), minH = std::max(smallest.height, 1);
    const double maxW = std::max<double>(largest.width, minW);
    const double maxH = std::max<double>(largest.height, minH);
    double scaleW = axisScale(w, minW, maxW), scaleH = axisScale(h, minH, maxH);
    const double ratio = w / h;
    if (keepAspect && ratio >= minW / maxH && ratio <= maxW / minH) {
        scaleW = scaleH =
            scaleW >= 1 && scaleH >= 1 ? std::max(scaleW, scaleH) : std::min(scaleW, scaleH);
    }
    return {static_cast<std::int32_t>(w * scaleW), static_cast<std::int32_t>(h * scaleH)};
}

platform::WindowRect windowRectangle(WidgetPoint position, ImageSize size,
                                     std::int32_t clientHeight) {
    // The position's y counts up from the client's bottom. For example, (30, 23) sized 100×50 in a
    // client 400 high gives left 30, top 327, right 130 and bottom 377.
    const std::int32_t bottom = clientHeight - position.y;
    return {position.x, bottom - size.height, position.x + size.width, bottom};
}

// The row is centred on the view with the front/back arrow in the middle, its buttons' tops all at
// left height + 4. The column stands 4 pixels plus the up arrow's width in from the right edge,
// stacking down, up-half-down and up upwards so that the middle button is centred on the view's
// height.
ArrowPositions arrowPositions(ImageSize client, ImageSize view, const SceneMargins& margins,
                              const ArrowSizes& sizes) {
    ArrowPositions at;
    const std::int32_t rowTop = sizes.left.height + 4;
    at.left = {SceneMargins::left + view.width / 2 - sizes.frontBack.width / 2 - sizes.left.width,
               rowTop - sizes.left.height};
    at.frontBack = {at.left.x + sizes.left.width, rowTop - sizes.frontBack.height};
    at.right = {at.frontBack.x + sizes.frontBack.width, rowTop - sizes.right.height};
    const std::int32_t column = client.width - 3 - sizes.up.width - 1;
    at.down = {column,
               margins.bottom + view.height / 2 - sizes.down.height - sizes.upHalfDown.height / 2};
    at.upHalfDown = {column, at.down.y + sizes.down.height};
    at.up = {column, at.upHalfDown.y + sizes.upHalfDown.height};
    return at;
}

// Each index is split into red, green and blue fields by the format's shifts and bit counts. Each
// field is masked to at most 3 bits and clamped to its ramp, with blue using the four-step ramp.
// The entry count is capped at 2^16, and the fixed system colours then overwrite the entries whose
// indices fit.
std::vector<PaletteEntry> buildPalette(const platform::PixelFormatDescriptor& format) {
    static constexpr std::uint8_t threeBits[] = {0x00, 0x24, 0x49, 0x6D, 0x92, 0xB6, 0xDB, 0xFF};
    static constexpr std::uint8_t twoBits[] = {0x00, 0x49, 0xB6, 0xFF};
    struct Fixed {
        std::size_t index;
        PaletteEntry colour;
    };
    static constexpr Fixed systemColours[] = {
        {0, {0x00, 0x00, 0x00}},   {3, {0x80, 0x00, 0x00}},   {24, {0x00, 0x80, 0x00}},
        {27, {0x80, 0x80, 0x00}},  {64, {0x00, 0x00, 0x80}},  {67, {0x80, 0x00, 0x80}},
        {88, {0x00, 0x80, 0x80}},  {173, {0xC0, 0xC0, 0xC0}}, {181, {0xC0, 0xDC, 0xC0}},
        {236, {0xA6, 0xCA, 0xF0}}, {247, {0xFF, 0xFB, 0xF0}}, {164, {0xA0, 0xA0, 0xA4}},
        {91, {0x80, 0x80, 0x80}}};

    // Each channel's ramp is indexed by as many bits as the ramp has entries.
    const auto level = [](std::size_t i, int shift, int bits, const auto& ramp) {
        const std::size_t mask = (std::size_t{1} << std::min(bits, 3)) - 1;
        return ramp[std::min((i >> shift) & mask, std::size(ramp) - 1)];
    };
    const int colourBits = std::min<int>(format.colorBits, 16);
    std::vector<PaletteEntry> palette(std::size_t{1} << colourBits);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {level(i, format.redShift, format.redBits, threeBits),
                      level(i, format.greenShift, format.greenBits, threeBits),
                      level(i, format.blueShift, format.blueBits, twoBits), 0};
    }
    for (const Fixed& fixed : systemColours) {
        if (fixed.index < palette.size()) palette[fixed.index] = fixed.colour;
    }
    return palette;
}

}  // namespace orbiline
