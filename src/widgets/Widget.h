#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "images/ImageSize.h"
#include "images/Images.h"

namespace orbiline {

// Whole pixels in window coordinates: origin at the bottom-left corner, y growing upwards.
struct WidgetPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const WidgetPoint&, const WidgetPoint&) = default;
};

// Makes raster positions and vertices count in whole window pixels, with integer positions on
// pixel centres, over a window of the given size. The window's context must be current.
void setWindowCoordinates(ImageSize window);

// A rectangle drawn into the window, anchored to an edge: a negative coordinate counts from the
// far (right or top) edge.
class Widget {
public:
    Widget(WidgetPoint position, ImageSize size) : position_(position), size_(size) {}
    virtual ~Widget() = default;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // refresh: the pixels behind the widget have been drawn anew since its last draw.
    virtual void draw(ImageSize window, bool refresh) = 0;
    virtual bool hitTest(ImageSize window, WidgetPoint point) const;
    virtual void setSize(ImageSize size) { size_ = size; }
    virtual ImageSize size() const { return size_; }
    virtual void setPosition(WidgetPoint position) { position_ = position; }
    virtual WidgetPoint windowPosition(ImageSize window) const;
    virtual void setDirty(bool dirty) { dirty_ = dirty; }
    virtual bool isDirty() const { return dirty_; }

    WidgetPoint position() const { return position_; }

private:
    WidgetPoint position_;
    ImageSize size_;
    bool dirty_ = true;
};

// A button picture with soft edges composed over the pixels behind it, in one of three looks.
class PushButton final : public Widget {
public:
    enum State : int { normal = 0, highlighted = 1, pressed = 2 };

    // The picture comes from the program's resources; its size is the button's.
    PushButton(WidgetPoint position, std::string_view resourceType, std::string_view resourceName);
    ~PushButton() override;

    void draw(ImageSize window, bool refresh) override;

    int state() const { return state_; }
    void setState(int state) { state_ = state; }

    // The composed picture of the given state over a background in the same byte order (blue,
    // green, red), rows bottom-up; both pictures are at least as large as the button image.
    static void compose(const BGRAImage& image, const BGRImage& background, int state,
                        BGRImage& composed);

private:
    std::unique_ptr<BGRAImage> image_;
    std::unique_ptr<RawImage> background_;
    std::unique_ptr<RawImage> composed_;
    int state_ = normal;
    int lastState_ = normal;
};

// Shows a 24-bit picture that someone else owns, at the picture's size.
class ImageWidget final : public Widget {
public:
    explicit ImageWidget(WidgetPoint position) : Widget(position, {0, 0}) {}
    ~ImageWidget() override;

    void draw(ImageSize window, bool refresh) override;
    virtual void setImage(const BGRImage* image);

    const BGRImage* image() const { return image_; }

private:
    const BGRImage* image_ = nullptr;
};

// Two triangular markers along the bottom and right edges, showing two values in -1..1.
class TickWidget final : public Widget {
public:
    TickWidget(WidgetPoint position, ImageSize size) : Widget(position, size) {}
    ~TickWidget() override;

    void draw(ImageSize window, bool refresh) override;
    virtual void setTicks(float horizontal, float vertical);

    float horizontal() const { return horizontal_; }
    float vertical() const { return vertical_; }

private:
    float horizontal_ = 0;
    float vertical_ = 0;
};

// A grey tint of a strip of pixels: weight and offset of (channel × (256 − weight) + offset) >> 8.
struct BevelTint {
    int weight;
    int offset;
    std::uint8_t apply(std::uint8_t channel) const {
        return static_cast<std::uint8_t>((channel * (256 - weight) + offset) >> 8);
    }
    friend bool operator==(const BevelTint&, const BevelTint&) = default;
};

// Tints the pixels already on screen along its four edges so the rectangle looks raised or
// sunken. Never hit.
class BevelWidget final : public Widget {
public:
    enum Strip : int { bottom = 0, top = 1, right = 2, left = 3 };

    BevelWidget(WidgetPoint position, ImageSize size, ImageSize thickness, bool sunken)
        : Widget(position, size), thickness_(thickness), sunken_(sunken) {}
    ~BevelWidget() override;

    void draw(ImageSize window, bool refresh) override;
    bool hitTest(ImageSize window, WidgetPoint point) const override;

    ImageSize bevelSize() const { return thickness_; }

    static BevelTint tintOf(Strip strip, bool sunken);
    // Tints a strip read from the screen; the top and bottom strips get mitred corners.
    static void tintStrip(Strip strip, bool sunken, ImageSize thickness, BGRImage& pixels);

private:
    ImageSize thickness_;
    bool sunken_;
    std::array<std::unique_ptr<RawImage>, 4> strips_;
};

}  // namespace orbiline
