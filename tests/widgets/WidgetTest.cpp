/*
 * Checks widgets against an offscreen window: negative positions counted from the far edge, and
 * hit testing. It also covers image drawing, the widget list's order, duplicates and dirty flags,
 * and push buttons composing each state over a captured background. Compass ticks and bevel tints
 * are checked too. The WidgetWindow fixture must open a window before anything draws. It makes the
 * window's context current, sets window coordinates and fills it with one colour, so any pixel a
 * widget leaves alone reads back as that colour.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "support/OffscreenWindow.h"
#include "support/Pixels.h"
#include "widgets/Widget.h"
#include "widgets/WidgetList.h"

namespace orbiline {
namespace {

using testing::Bgr;
using testing::fillRectangle;
using testing::OffscreenWindow;
using testing::pixelAt;
using testing::setPixel;

// Red and blue differ in every colour here, so an exchange of the two shows.
constexpr Bgr backdrop = {10, 60, 220};
// Filled in after a first draw, to tell whether a widget reads the window again or draws from its
// cache.
constexpr Bgr otherBackdrop = {240, 30, 5};

// A window of the given size set up as the scene sets up its own, filled with one colour.
class WidgetWindow : public ::testing::Test {
protected:
    // The context is made current before the coordinates are set and the fill is drawn, as both
    // draw through it.
    void open(ImageSize size, Bgr colour = backdrop) {
        window_ = std::make_unique<OffscreenWindow>(size);
        ASSERT_TRUE(window_->makeCurrent());
        setWindowCoordinates(size);
        fillRectangle(0, 0, size.width, size.height, colour);
    }
    OffscreenWindow& window() { return *window_; }

private:
    std::unique_ptr<OffscreenWindow> window_;
};

// TEST_BUTTON: 8 × 6, pixel (x, y) = (10 + 30x, 20 + 40y, 250 − 20x) in B, G, R, and the
// alpha of its column below.
constexpr std::array<int, 8> buttonAlpha = {0, 200, 100, 255, 255, 150, 255, 255};
Bgr buttonPixel(int x, int y) {
    return {static_cast<std::uint8_t>(10 + 30 * x), static_cast<std::uint8_t>(20 + 40 * y),
            static_cast<std::uint8_t>(250 - 20 * x)};
}

// Mixes weight/256 of the image with the rest of behind, truncating. For example, weight 201 on
// image 40 over behind 200 gives (40 · 201 + 200 · 55) >> 8 = 74.
Bgr blend(Bgr image, Bgr behind, int weight) {
    Bgr out;
    for (std::size_t c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>((image[c] * weight + behind[c] * (256 - weight)) >> 8);
    return out;
}

// Adds 32 to each channel, capped at 255.
Bgr brighten(Bgr image) {
    Bgr out;
    for (std::size_t c = 0; c < 3; ++c)
        out[c] = static_cast<std::uint8_t>(std::min(image[c] + 32, 255));
    return out;
}

// A negative coordinate counts from the far edge: x = 640 − 40 − 1 = 599, y = 480 − 1 − 1 = 478
// and 480 − 35 − 1 = 444. Zero and positive values are kept.
TEST(Widget, PositionsCountFromTheFarEdgeWhenNegative) {
    struct Case {
        WidgetPoint position;
        WidgetPoint resolved;
    };
    const Case cases[] = {
        {{-40, 5}, {599, 5}}, {{0, -1}, {0, 478}}, {{12, 0}, {12, 0}}, {{-1, -35}, {638, 444}}};
    for (const Case& c : cases) {
        TickWidget widget(c.position, {10, 10});
        EXPECT_EQ(widget.windowPosition({640, 480}), c.resolved)
            << c.position.x << "," << c.position.y;
    }
    // The 10 × 4 widget at 599, 5 covers x 599–608 and y 5–8, so each point past those edges
    // misses.
    TickWidget widget({-40, 5}, {10, 4});
    EXPECT_TRUE(widget.hitTest({640, 480}, {599, 5}));
    EXPECT_TRUE(widget.hitTest({640, 480}, {608, 8}));
    EXPECT_FALSE(widget.hitTest({640, 480}, {609, 8}));
    EXPECT_FALSE(widget.hitTest({640, 480}, {600, 9}));
    EXPECT_FALSE(widget.hitTest({640, 480}, {598, 5}));
}

TEST_F(WidgetWindow, ImageWidgetDrawsItsPictureAtTheResolvedPosition) {
    open({640, 480});
    RawImage picture({3, 2});
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            setPixel(picture, x, y,
                     {static_cast<std::uint8_t>(x * 50), 7, static_cast<std::uint8_t>(y * 90)});
    }
    ImageWidget widget({-40, 5});
    // With an image set, the widget takes the image's size. Pixels just outside the 3 × 2 block at
    // 599, 5 keep the backdrop.
    widget.setImage(&picture);
    EXPECT_EQ(widget.size(), (ImageSize{3, 2}));
    widget.draw({640, 480}, false);
    const RawImage& shown = window().read();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixelAt(shown, 599 + x, 5 + y), pixelAt(picture, x, y)) << x << "," << y;
    }
    EXPECT_EQ(pixelAt(shown, 598, 5), backdrop);
    EXPECT_EQ(pixelAt(shown, 602, 5), backdrop);
    EXPECT_EQ(pixelAt(shown, 599, 7), backdrop);
}

// findAt returns the first widget in list order that contains the point, and never the bevel,
// whether it comes first or last. Adding a listed widget again leaves the count at 3. Once the
// button is removed, the tick (5 to 54) is hit at 12, 12; at 1, 1 only the bevel covers the point,
// so nothing is found.
TEST(WidgetList, FindsTheFirstHitInOrderAndTheBevelNever) {
    PushButton button({10, 10}, "TARGA32", "TEST_BUTTON");
    BevelWidget bevel({0, 0}, {100, 100}, {3, 3}, false);
    TickWidget tick({5, 5}, {50, 50});
    for (bool bevelFirst : {true, false}) {
        WidgetList list;
        if (bevelFirst) list.add(&bevel);
        list.add(&button);
        list.add(&tick);
        list.add(&button);  // already there: keeps its place
        if (!bevelFirst) list.add(&bevel);
        EXPECT_EQ(list.count(), 3u);
        EXPECT_EQ(list.findAt({200, 200}, {12, 12}), &button);
        EXPECT_EQ(list.findAt({200, 200}, {40, 40}), &tick);
        EXPECT_EQ(list.findAt({200, 200}, {1, 1}), nullptr);
        list.remove(&button);
        EXPECT_EQ(list.findAt({200, 200}, {12, 12}), &tick);
    }
}

// Counts draws, to see which widgets a list draws.
class CountingWidget final : public Widget {
public:
    // A 1 × 1 widget at the origin whose draw only counts calls and keeps the refresh flag it was
    // given.
    CountingWidget() : Widget({0, 0}, {1, 1}) {}
    void draw(ImageSize, bool refresh) override {
        ++draws;
        lastRefresh = refresh;
    }
    int draws = 0;
    bool lastRefresh = false;
};

TEST(WidgetList, DrawsDirtyWidgetsOrAllWhenForcedAndLeavesAllClean) {
    CountingWidget a, b;
    WidgetList list;
    list.add(&a);
    list.add(&b);
    // Widgets start dirty, so the first unforced draw reaches both. After that, only b, marked
    // again, is drawn.
    list.drawAll(false, {10, 10}, false);  // new widgets are dirty
    EXPECT_EQ(a.draws, 1);
    EXPECT_EQ(b.draws, 1);
    b.setDirty(true);
    list.drawAll(false, {10, 10}, false);
    EXPECT_EQ(a.draws, 1);
    EXPECT_EQ(b.draws, 2);
    // A forced draw reaches every widget, passes the refresh flag through and leaves all clean.
    list.drawAll(true, {10, 10}, true);
    EXPECT_EQ(a.draws, 2);
    EXPECT_TRUE(a.lastRefresh);
    EXPECT_FALSE(a.isDirty());
    EXPECT_FALSE(b.isDirty());
    // After clear, the list draws nothing even when forced.
    list.clear();
    list.drawAll(true, {10, 10}, true);
    EXPECT_EQ(a.draws, 2);
}

TEST(PushButton, ComposesEachLookByItsWeights) {
    const BGRAImage image("TEST_BUTTON", "TARGA32");
    ASSERT_EQ(image.size(), (ImageSize{8, 6}));
    RawImage behind({8, 6});
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x)
            setPixel(behind, x, y,
                     {static_cast<std::uint8_t>(100 + x), static_cast<std::uint8_t>(5 * y), 77});
    }
    RawImage composed({8, 6});
    // Normal and highlighted: alpha 0 keeps the background, and alpha 255 takes the image,
    // brightened when highlighted. Anything between blends with weight alpha, plus 1 above 128, so
    // 100 weighs 100 and 150 weighs 151.
    for (int state : {PushButton::normal, PushButton::highlighted}) {
        PushButton::compose(image, behind, state, composed);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                const int alpha = buttonAlpha[static_cast<std::size_t>(x)];
                Bgr expected = alpha == 0 ? pixelAt(behind, x, y)
                               : alpha == 255
                                   ? (state == PushButton::highlighted ? brighten(buttonPixel(x, y))
                                                                       : buttonPixel(x, y))
                                   : blend(buttonPixel(x, y), pixelAt(behind, x, y),
                                           alpha > 128 ? alpha + 1 : alpha);
                EXPECT_EQ(pixelAt(composed, x, y), expected)
                    << "state " << state << " at " << x << "," << y;
            }
        }
    }
    // Alpha 200 weighs 201; pressed, 2 × 200 − 224 = 176.
    PushButton::compose(image, behind, PushButton::normal, composed);
    EXPECT_EQ(pixelAt(composed, 1, 0), blend(buttonPixel(1, 0), pixelAt(behind, 1, 0), 201));

    // Pressed shifts the picture by 2 columns and 2 rows, so destination (x, y) takes image pixel
    // (x − 2, y + 2). Only alpha of 128 and up shows: full alpha brightened, the rest weighted 2 ·
    // alpha − 224, so 150 weighs 76.
    PushButton::compose(image, behind, PushButton::pressed, composed);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            Bgr expected = pixelAt(behind, x, y);
            if (x >= 2 && y <= 3) {
                const Bgr source = buttonPixel(x - 2, y + 2);
                const int alpha = buttonAlpha[static_cast<std::size_t>(x - 2)];
                if (alpha == 255) {
                    expected = brighten(source);
                } else if (alpha >= 128) {
                    expected = blend(source, expected, 2 * alpha - 224);
                }
            }
            EXPECT_EQ(pixelAt(composed, x, y), expected) << "pressed at " << x << "," << y;
        }
    }
    EXPECT_EQ(pixelAt(composed, 3, 0), blend(buttonPixel(1, 2), pixelAt(behind, 3, 0), 176));
    EXPECT_EQ(pixelAt(composed, 4, 0), pixelAt(behind, 4, 0));  // alpha 100 stays behind
}

TEST_F(WidgetWindow, ButtonKeepsTheColoursBehindItAndRedrawsFromItsCache) {
    open({64, 48});
    // At x = −20 in a 64-wide window the button starts at 64 − 20 − 1 = 43.
    PushButton button({-20, 4}, "TARGA32", "TEST_BUTTON");
    const ImageSize size{64, 48};
    const WidgetPoint at = button.windowPosition(size);
    ASSERT_EQ(at, (WidgetPoint{43, 4}));
    // The first draw captures the backdrop behind the button and composes over that capture.
    button.draw(size, false);
    EXPECT_EQ(window().pixel(at.x, at.y + 2), backdrop);  // alpha 0: the background unchanged
    EXPECT_EQ(window().pixel(at.x + 1, at.y + 2), blend(buttonPixel(1, 2), backdrop, 201));
    EXPECT_EQ(window().pixel(at.x + 3, at.y + 2), buttonPixel(3, 2));

    // A partial redraw neither reads what is now behind the button nor composes anew.
    fillRectangle(0, 0, 64, 48, otherBackdrop);
    // Drawn again without refresh, the button shows its cached look. Its alpha-0 pixel keeps the
    // old backdrop, while the pixel left of it shows the new one.
    button.draw(size, false);
    EXPECT_EQ(window().pixel(at.x, at.y), backdrop);
    EXPECT_EQ(window().pixel(at.x - 1, at.y), otherBackdrop);
    // A new look is composed over the capture kept from before.
    button.setState(PushButton::highlighted);
    button.draw(size, false);
    EXPECT_EQ(window().pixel(at.x, at.y), backdrop);
    EXPECT_EQ(window().pixel(at.x + 3, at.y), brighten(buttonPixel(3, 0)));
    // Only a refresh reads the window again.
    fillRectangle(0, 0, 64, 48, otherBackdrop);
    button.draw(size, true);
    EXPECT_EQ(window().pixel(at.x, at.y), otherBackdrop);
    EXPECT_EQ(window().pixel(at.x + 1, at.y), blend(buttonPixel(1, 0), otherBackdrop, 201));
}

// A tick outside −1 to 1 on either axis makes the whole draw a no-op, checked byte for byte
// against the backdrop.
TEST_F(WidgetWindow, TicksOutsideTheirRangeDrawNothing) {
    open({100, 80});
    TickWidget tick({10, 10}, {81, 61});
    const std::vector<std::uint8_t> before(window().read().pixels,
                                           window().read().pixels + window().read().byteCount());
    for (auto [h, v] : {std::pair{1.2f, 0.0f}, {0.0f, -1.01f}, {-3.0f, 2.0f}}) {
        tick.setTicks(h, v);
        tick.draw({100, 80}, true);
        const RawImage& after = window().read();
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.pixels)) << h << "," << v;
    }
    // In range: with w = 81, h = 61 the markers of (0, 1) centre at cx = 40.5, cy = 54.5.
    tick.setTicks(0.0f, 1.0f);
    tick.draw({100, 80}, true);
    const Bgr black = {0, 0, 0}, white = {255, 255, 255};
    EXPECT_EQ(window().pixel(10 + 40, 10 + 6), white);
    EXPECT_EQ(window().pixel(10 + 40, 10 + 12), black);
    EXPECT_EQ(window().pixel(10 + 40, 10 + 14), backdrop);
    EXPECT_EQ(window().pixel(10 + 75, 10 + 54), white);
    EXPECT_EQ(window().pixel(10 + 68, 10 + 54), black);
    EXPECT_EQ(window().pixel(10 + 20, 10 + 30), backdrop);
}

// The asserted values fit apply(v) = (v · (256 − a) + b) >> 8. For example, {179, 0} on 200 gives
// 200 · 77 >> 8 = 60, and {51, 13005} gives (200 · 205 + 13005) >> 8 = 210.
TEST(BevelWidget, CornersAreMitredBetweenTheStripTints) {
    const ImageSize thickness{3, 3};
    const auto tinted = [](BevelTint tint) { return tint.apply(200); };
    const std::uint8_t dark70 = tinted({179, 0}), dark40 = tinted({102, 0}),
                       dark20 = tinted({51, 0}), light20 = tinted({51, 13005});
    ASSERT_EQ(dark70, 60);
    ASSERT_EQ(light20, 210);

    using Tints = std::array<std::array<std::uint8_t, 10>, 3>;
    // Tints a raised strip of grey 200 and compares every channel of every pixel.
    const auto expectTinted = [&](BevelWidget::Strip side, const char* name, const Tints& expected) {
        RawImage strip({10, 3});
        std::fill_n(strip.pixels, strip.byteCount(), 200);
        // false asks for a raised strip; the bevel later built with true is sunken.
        BevelWidget::tintStrip(side, false, thickness, strip);
        for (int r = 0; r < 3; ++r) {
            for (int x = 0; x < 10; ++x) {
                const std::uint8_t v = expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)];
                EXPECT_EQ(pixelAt(strip, x, r), (Bgr{v, v, v})) << name << " " << x << "," << r;
            }
        }
    };
    // Raised: bottom dark 70 %, left dark 20 %, right dark 40 %. Row 0 has the side tint only
    // in column 0 of each corner; row 2 in columns 0 to 2.
    expectTinted(BevelWidget::bottom, "bottom", {{
        {dark20, dark70, dark70, dark70, dark70, dark70, dark70, dark70, dark70, dark40},
        {dark20, dark20, dark70, dark70, dark70, dark70, dark70, dark70, dark40, dark40},
        {dark20, dark20, dark20, dark70, dark70, dark70, dark70, dark40, dark40, dark40},
    }});
    // Raised top: light 20 %; in its highest row (r = 2) the left tint covers columns 0 and 1.
    expectTinted(BevelWidget::top, "top", {{
        {dark20, dark20, dark20, light20, light20, light20, light20, dark40, dark40, dark40},
        {dark20, dark20, dark20, light20, light20, light20, light20, dark40, dark40, dark40},
        {dark20, dark20, light20, light20, light20, light20, light20, light20, dark40, dark40},
    }});
}

// A sunken bevel at 5, 4, sized 20 × 12 and 2 thick, on grey 200. Rows read upward, so y 4 is its
// bottom strip (light 20 %, 210) and y 15 its top (dark 70 %, 60). x 24 is its right strip (160)
// and x 5 its left (120).
TEST_F(WidgetWindow, BevelTintsTheScreenOnceAndRedrawsItsCachedStrips) {
    const Bgr grey = {200, 200, 200};
    open({40, 30}, grey);
    BevelWidget bevel({5, 4}, {20, 12}, {2, 2}, true);
    const auto check = [&](const char* when, Bgr untouched) {
        const RawImage& shown = window().read();
        // Sunken: bottom light 20 %, top dark 70 %, right dark 20 %, left dark 40 %.
        EXPECT_EQ(pixelAt(shown, 12, 4)[0], 210) << when;
        EXPECT_EQ(pixelAt(shown, 12, 15)[0], 60) << when;
        EXPECT_EQ(pixelAt(shown, 24, 9)[0], 160) << when;
        EXPECT_EQ(pixelAt(shown, 5, 9)[0], 120) << when;
        EXPECT_EQ(pixelAt(shown, 12, 9), untouched) << when;
        EXPECT_EQ(pixelAt(shown, 4, 9), untouched) << when;
    };
    bevel.draw({40, 30}, true);
    check("first draw", grey);
    // A partial draw puts back the cached tinted strips rather than tinting the already tinted
    // screen again.
    bevel.draw({40, 30}, false);
    check("partial redraw: not tinted twice", grey);
    fillRectangle(0, 0, 40, 30, {0, 0, 0});
    // Over black, the partial draw still shows the strips tinted from grey, while the middle stays
    // black.
    bevel.draw({40, 30}, false);
    check("partial redraw over other pixels: the cached strips", {0, 0, 0});
    // A refresh tints what is on screen now.
    fillRectangle(0, 0, 40, 30, {100, 100, 100});
    bevel.draw({40, 30}, true);
    // Refreshed over grey 100, the bottom becomes (100 · 205 + 13005) >> 8 = 130 and the top 100 ·
    // 77 >> 8 = 30.
    EXPECT_EQ(window().pixel(12, 4)[0], (100 * 205 + 13005) >> 8);
    EXPECT_EQ(window().pixel(12, 15)[0], (100 * 77) >> 8);
    // A bevel is never hit, even at a point inside it.
    EXPECT_FALSE(bevel.hitTest({40, 30}, {12, 9}));
}

}  // namespace
}  // namespace orbiline
