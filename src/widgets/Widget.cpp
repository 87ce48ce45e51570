/*
 * Draws widgets with fixed-function OpenGL in whole window pixels, each anchored to an edge
 * through windowPosition. PushButton and BevelWidget read the pixels behind them back with
 * glReadPixels and cache them. What lies behind them must therefore be drawn before they are, and
 * draw must be told through refresh when it changes. ImageWidget shows a picture it does not own;
 * TickWidget draws two markers as triangles.
 */
#include "widgets/Widget.h"

#include <GL/gl.h>

#include <algorithm>

namespace orbiline {

namespace {

std::uint8_t brightened(std::uint8_t channel) {
    // channel + 32 is computed as int, so min caps the sum at 255 before narrowing.
    return static_cast<std::uint8_t>(std::min(channel + 32, 255));
}

std::uint8_t blended(std::uint8_t foreground, std::uint8_t background, int weight) {
    // A weight of 256 would give the foreground alone and 0 the background; >> 8 divides by 256.
    return static_cast<std::uint8_t>((foreground * weight + background * (256 - weight)) >> 8);
}

void blendPixel(const std::uint8_t* image, const std::uint8_t* background, int weight,
                std::uint8_t* out) {
    for (int c = 0; c < 3; ++c) out[c] = blended(image[c], background[c], weight);
}

void brightenPixel(const std::uint8_t* image, std::uint8_t* out) {
    for (int c = 0; c < 3; ++c) out[c] = brightened(image[c]);
}

void copyPixel(const std::uint8_t* from, std::uint8_t* to) { std::copy_n(from, 3, to); }

// The weight of a soft edge in the normal and highlighted looks.
int edgeWeight(int alpha) { return alpha > 128 ? alpha + 1 : alpha; }

const std::uint8_t* imagePixel(const BGRAImage& image, std::int32_t x, std::int32_t y) {
    // The row offset is computed in ptrdiff_t so that y × stride cannot overflow int. Each pixel
    // has four bytes, with alpha at index 3.
    return image.pixels + static_cast<std::ptrdiff_t>(y) * image.stride + x * 4;
}

void drawAt(WidgetPoint at, const BGRImage& image, GLenum format) {
    glRasterPos2i(at.x, at.y);
    // glDrawPixels takes rows bottom first, which matches the images' bottom-up rows.
    glDrawPixels(image.width, image.height, format, GL_UNSIGNED_BYTE, image.pixels);
}

// Rows of 3-byte pixels padded to 4 bytes: OpenGL's default pixel store fits them unchanged.
void readInto(WidgetPoint at, BGRImage& image, GLenum format) {
    glReadPixels(at.x, at.y, image.width, image.height, format, GL_UNSIGNED_BYTE, image.pixels);
}

}  // namespace

void setWindowCoordinates(ImageSize window) {
    glViewport(0, 0, window.width, window.height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, window.width, 0, window.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The fractional shift keeps integer positions off pixel boundaries, where rounding could pick
    // the neighbouring pixel.
    glTranslatef(0.375f, 0.375f, 0.375f);
}

bool Widget::hitTest(ImageSize window, WidgetPoint point) const {
    const WidgetPoint at = windowPosition(window);
    const ImageSize extent = size();
    // The rectangle is half-open: a point at.x + width or at.y + height misses.
    return point.x >= at.x && point.x < at.x + extent.width && point.y >= at.y &&
           point.y < at.y + extent.height;
}

WidgetPoint Widget::windowPosition(ImageSize window) const {
    // A negative coordinate is taken from the far edge without subtracting the size. For example,
    // x = −10 in an 800-wide window places the origin at 789.
    return {position_.x >= 0 ? position_.x : window.width + position_.x - 1,
            position_.y >= 0 ? position_.y : window.height + position_.y - 1};
}

PushButton::PushButton(WidgetPoint position, std::string_view resourceType,
                       std::string_view resourceName)
    : Widget(position, {0, 0}), image_(std::make_unique<BGRAImage>(resourceName, resourceType)) {
    // The button's size is known only once its picture has loaded.
    Widget::setSize(image_->size());
}

PushButton::~PushButton() = default;

void PushButton::compose(const BGRAImage& image, const BGRImage& background, int state,
                         BGRImage& composed) {
    const std::int32_t width = image.width, height = image.height;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* behind = background.row(y);
        std::uint8_t* out = composed.row(y);
        // Pressed rows start as a copy of the background, so any pixel skipped below keeps it.
        if (state == pressed) std::copy_n(behind, 3 * width, out);
        for (std::int32_t x = 0; x < width; ++x, behind += 3, out += 3) {
            if (state == pressed) {
                // The pressed picture is drawn shifted two pixels right and two rows down. Rows
                // are bottom-up, so the two top rows and two left columns keep the background.
                if (x < 2 || y > height - 3) continue;
                const std::uint8_t* pixel = imagePixel(image, x - 2, y + 2);
                const int alpha = pixel[3];
                if (alpha == 255) {
                    brightenPixel(pixel, out);
                } else if (alpha >= 128) {
                    // Only alpha 128 and above is drawn, with a steeper weight: 128 gives 32, 200
                    // gives 176, and 254 clamps to 255.
                    blendPixel(pixel, behind, std::clamp(2 * alpha - 224, 0, 255), out);
                }
                continue;
            }
            const std::uint8_t* pixel = imagePixel(image, x, y);
            const int alpha = pixel[3];
            if (alpha == 255) {
                if (state == highlighted) {
                    brightenPixel(pixel, out);
                } else {
                    copyPixel(pixel, out);
                }
            } else if (alpha == 0) {
                // A transparent pixel shows what is behind the button.
                copyPixel(behind, out);
            } else {
                // A soft edge blends by its alpha; edgeWeight raises alpha above 128 by one, so
                // 200 weighs 201.
                blendPixel(pixel, behind, edgeWeight(alpha), out);
            }
        }
    }
}

void PushButton::draw(ImageSize window, bool refresh) {
    if (image_->empty()) return;
    const WidgetPoint at = windowPosition(window);
    // With no refresh and no change of state, the cached composition is drawn again as it is.
    if (!refresh && composed_ != nullptr && state_ == lastState_) {
        drawAt(at, *composed_, GL_BGR);
        return;
    }
    // The capture is read in the composed picture's byte order, blue first, so that the pixels
    // behind the button keep their colours.
    if (background_ == nullptr) {
        // The capture's width is rounded up to a multiple of four pixels, for example 37 to 40.
        // compose reads only the button's width of it.
        background_ =
            std::make_unique<RawImage>(ImageSize{(image_->width + 3) / 4 * 4, image_->height});
        // The screen is read only on the first draw or after a refresh. After that, the spot holds
        // the button itself, and reading it again would compose over an old button.
        readInto(at, *background_, GL_BGR);
    } else if (refresh) {
        readInto(at, *background_, GL_BGR);
    }
    if (composed_ == nullptr) composed_ = std::make_unique<RawImage>(image_->size());
    compose(*image_, *background_, state_, *composed_);
    // Remembering the drawn state lets the next draw know whether the cache still matches.
    lastState_ = state_;
    drawAt(at, *composed_, GL_BGR);
}

ImageWidget::~ImageWidget() = default;

void ImageWidget::setImage(const BGRImage* image) {
    image_ = image;
    // A null picture gives a zero size, which hitTest can never match.
    setSize(image != nullptr ? image->size() : ImageSize{0, 0});
}

void ImageWidget::draw(ImageSize window, bool) {
    // A picture without pixels draws nothing, but it keeps its size.
    if (image_ == nullptr || image_->pixels == nullptr) return;
    drawAt(windowPosition(window), *image_, GL_BGR);
}

TickWidget::~TickWidget() = default;

void TickWidget::setTicks(float horizontal, float vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
}

void TickWidget::draw(ImageSize window, bool) {
    // Values outside −1..1, and NaN, which fails both comparisons, hide the markers.
    const auto inRange = [](float value) { return value >= -1.0f && value <= 1.0f; };
    if (!inRange(horizontal_) || !inRange(vertical_)) return;
    const ImageSize extent = size();
    const float w = static_cast<float>(extent.width), h = static_cast<float>(extent.height);
    // This maps −1..1 to 6.5..w−6.5 so the 13-pixel outer marker stays inside. For example, w =
    // 113 with value 0 gives 56.5.
    const float cx = 6.5f + (w - 13) * (horizontal_ + 1) / 2;
    const float cy = 6.5f + (h - 13) * (vertical_ + 1) / 2;
    const WidgetPoint at = windowPosition(window);

    // Each call draws two triangles: one whose tip touches the bottom edge at cx, and one whose
    // tip touches the right edge at cy.
    const auto markers = [&](float length, float halfWidth) {
        glBegin(GL_TRIANGLES);
        glVertex2f(cx, 0);
        glVertex2f(cx + halfWidth, length);
        glVertex2f(cx - halfWidth, length);
        glVertex2f(w, cy);
        glVertex2f(w - length, cy + halfWidth);
        glVertex2f(w - length, cy - halfWidth);
        glEnd();
    };
    glPushMatrix();
    glTranslatef(static_cast<float>(at.x), static_cast<float>(at.y), 0);
    glColor3ub(0, 0, 0);
    // The larger black pair is drawn first, and the smaller white pair over it leaves a black
    // outline.
    markers(13, 6.5f);
    glColor3ub(255, 255, 255);
    markers(11, 4.5f);
    glPopMatrix();
}

BevelWidget::~BevelWidget() = default;

// A bevel is never hit, so clicks pass to the widgets after it in the list.
bool BevelWidget::hitTest(ImageSize, WidgetPoint) const { return false; }

BevelTint BevelWidget::tintOf(Strip strip, bool sunken) {
    // Opacity o of black or white: weight trunc(o × 256), offset trunc(white × weight × 255).
    constexpr BevelTint dark70{179, 0}, dark40{102, 0}, dark20{51, 0}, light20{51, 13005};
    switch (strip) {
        case bottom:
            // Raised bevels have a light top and a dark bottom; sunken bevels swap them, and the
            // sides change darkness.
            return sunken ? light20 : dark70;
        case top:
            return sunken ? dark70 : light20;
        case right:
            return sunken ? dark20 : dark40;
        case left:
            return sunken ? dark40 : dark20;
    }
    // This is reached only for a value outside the Strip enumerators.
    return dark20;
}

void BevelWidget::tintStrip(Strip strip, bool sunken, ImageSize thickness, BGRImage& pixels) {
    const BevelTint own = tintOf(strip, sunken);
    const BevelTint leftSide = tintOf(left, sunken), rightSide = tintOf(right, sunken);
    // Only the top and bottom strips cover the corners, and their pixels within the side thickness
    // of either end may take a side's tint.
    const bool mitred = strip == bottom || strip == top;
    const std::int32_t corner = mitred ? std::min(thickness.width, pixels.width) : 0;
    for (std::int32_t r = 0; r < pixels.height; ++r) {
        std::uint8_t* pixel = pixels.row(r);
        for (std::int32_t x = 0; x < pixels.width; ++x, pixel += 3) {
            BevelTint tint = own;
            const std::int32_t fromRight = pixels.width - 1 - x;
            const std::int32_t c = std::min(x, fromRight);
            if (c < corner) {
                // Bottom-strip corners take the side tint while the distance from the end is at
                // most the row. With thickness 4, row 2 gives columns 0..2 at each end. The top
                // strip counts down from the thickness.
                const std::int32_t limit = strip == bottom ? r : thickness.width - r;
                // The nearer end decides between the left and right tints.
                if (c <= limit) tint = x <= fromRight ? leftSide : rightSide;
            }
            // For example, light20 turns 0 into 13005 >> 8 = 50, and 255 into (255·205 + 13005) >>
            // 8 = 255.
            for (int k = 0; k < 3; ++k) pixel[k] = tint.apply(pixel[k]);
        }
    }
}

void BevelWidget::draw(ImageSize window, bool refresh) {
    const WidgetPoint at = windowPosition(window);
    const ImageSize extent = size();
    const std::int32_t tx = thickness_.width, ty = thickness_.height;
    // The side strips fit between the top and bottom strips, so they are shorter by two
    // thicknesses.
    const std::int32_t sideHeight = extent.height - 2 * ty;
    // The entries follow the Strip order: bottom, top, right, left.
    const WidgetPoint origins[4] = {{at.x, at.y},
                                    {at.x, at.y + extent.height - ty},
                                    {at.x + extent.width - tx, at.y + ty},
                                    {at.x, at.y + ty}};
    const ImageSize sizes[4] = {
        {extent.width, ty}, {extent.width, ty}, {tx, sideHeight}, {tx, sideHeight}};
    for (int s = 0; s < 4; ++s) {
        auto& cached = strips_[static_cast<std::size_t>(s)];
        // A refresh or a change of size makes the captured pixels stale, so the strip is read
        // again.
        if (refresh || (cached != nullptr && cached->size() != sizes[s])) cached.reset();
        // A zero thickness, or a widget lower than two thicknesses, leaves an empty or negative
        // strip that is skipped.
        if (sizes[s].width < 1 || sizes[s].height < 1) continue;
        if (cached == nullptr) {
            cached = std::make_unique<RawImage>(sizes[s]);
            // The strip is read and tinted only once. Later draws reuse the cache, because reading
            // the screen again would tint pixels that were already tinted.
            readInto(origins[s], *cached, GL_RGB);
            tintStrip(static_cast<Strip>(s), sunken_, thickness_, *cached);
        }
        drawAt(origins[s], *cached, GL_RGB);
    }
}

}  // namespace orbiline
