/*
 * Checks the scene's layout arithmetic: margins, view and half-image sizes, the in-place doubling,
 * compass ticks, fitting requested sizes, arrow places and the palette. It also renders a cube
 * face texel for texel. The rest drives a Scene on an offscreen surface through setup, resize, the
 * deferred re-render timer, full and partial paints, debugging message boxes and window sizing. In
 * the SceneWindow fixture a surface, the scene, a coloured map and the view angles are shared.
 * Paints draw the view only after InitScene, Resize and a firing of the re-render timer, the order
 * initialise() keeps.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>

#include "ViewTestSupport.h"
#include "shell/ErrorReport.h"
#include "support/OffscreenWindow.h"
#include "support/TestSupport.h"
#include "view/Scene.h"
#include "view/SceneLayout.h"
#include "view/ViewRender.h"

namespace orbiline {
namespace {

using testing::Bgr;
using testing::OffscreenSceneSurface;
using testing::pixelAt;

// The button sizes the layout is built around: File 28 high, arrow-left 39 high, arrow-up 32
// wide (the stand-in pictures of the tests have them too).
const SceneMargins margins = sceneMargins({40, 28}, {30, 39}, {32, 30});

// The view takes what the margins leave: 500 − 30 − 39 = 431 wide and 400 − 46 − 41 = 313 high.
// The half image rounds up, (431 + 1) / 2 = 216 and (313 + 1) / 2 = 157, while 430 × 312 halves
// exactly. In the window's rectangle, counted from the top, the view's top is 400 − 46 − 313 = 41
// and its right is 30 + 431 = 461.
TEST(SceneLayout, ViewAndHalfImageSizesFollowTheClientArea) {
    EXPECT_EQ(margins.bottom, 46);
    EXPECT_EQ(margins.right, 39);
    EXPECT_EQ(margins.top, 41);
    const ImageSize view = viewSizeForClient({500, 400}, margins);
    EXPECT_EQ(view, (ImageSize{431, 313}));
    EXPECT_EQ(halfImageSize(view), (ImageSize{216, 157}));
    EXPECT_EQ(halfImageSize({430, 312}), (ImageSize{215, 156}));
    EXPECT_EQ(clientSizeForView(view, margins), (ImageSize{500, 400}));
    // y counts up from the bottom; the window's rectangle counts down from the top.
    EXPECT_EQ(windowRectangle({30, 46}, view, 400), (platform::WindowRect{30, 41, 461, 354}));
}

// The half image is built over the view's own pixel buffer, so the doubling must spread it within
// that memory. Each view pixel (x, y) has to end up as half pixel (x / 2, y / 2), which fails if a
// half pixel is overwritten before it is copied. Odd sizes, 1 × 1 and a two-row image cover the
// edges of the rounding.
TEST(SceneLayout, HalfImageDoublesInPlaceInItsOwnMemory) {
    for (ImageSize size :
         {ImageSize{5, 3}, ImageSize{431, 313}, ImageSize{1, 1}, ImageSize{8, 2}}) {
        RawImage view(size);
        RawImage half(halfImageSize(size), view.pixels);
        const auto colour = [](int x, int y) {
            return Bgr{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                       static_cast<std::uint8_t>(x * 7 + y)};
        };
        // Only the half image's own region is painted; the rest of the shared buffer is left as it
        // was.
        for (int y = 0; y < half.height; ++y) {
            for (int x = 0; x < half.width; ++x) testing::setPixel(half, x, y, colour(x, y));
        }
        doubleHalfImage(view, half);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                ASSERT_EQ(pixelAt(view, x, y), colour(x / 2, y / 2))
                    << size.width << "x" << size.height << " at " << x << "," << y;
            }
        }
    }
}

// By these cases, the horizontal tick is minus the heading, wrapped to within half a turn, over
// 180°. For example, 270° and −450° both wrap to −90° and give 0.5, and 720° gives 0. The vertical
// tick is the pitch over 90°.
TEST(SceneLayout, CompassShowsTheHeadingWithinHalfATurn) {
    struct Case {
        float hDegrees, vDegrees, horizontal, vertical;
    };
    const Case cases[] = {{270, 0, 0.5f, 0},     {90, 0, -0.5f, 0}, {-90, 45, 0.5f, 0.5f},
                          {-450, -90, 0.5f, -1}, {720, 90, 0, 1},   {0, 0, 0, 0}};
    for (const Case& c : cases) {
        const CompassTicks ticks = compassTicks({radiansOf(c.hDegrees), radiansOf(c.vDegrees)});
        EXPECT_NEAR(ticks.horizontal, c.horizontal, 1e-6) << c.hDegrees;
        EXPECT_NEAR(ticks.vertical, c.vertical, 1e-6) << c.vDegrees;
    }
    // Half a turn lies at both ends of the wrapped range, so only the tick's size is fixed.
    const CompassTicks back = compassTicks({radiansOf(180), 0});
    EXPECT_NEAR(std::abs(back.horizontal), 1.0f, 1e-6);
}

// Keeping the aspect scales both sides by one factor. 2000 × 1000 within at most 1000 × 800 takes
// min(0.5, 0.8) = 0.5 and gives 1000 × 500. 50 × 40 raised to at least 100 × 50 takes max(2, 1.25)
// = 2 and gives 100 × 80. Where no factor fits, as with 5000 × 10 (0.2 gives 1000 × 2), each side
// is then held within the limits.
TEST(SceneLayout, RequestedViewSizesAreFittedBetweenTheLimits) {
    const ImageSize smallest{100, 50}, largest{1000, 800};
    struct Case {
        ImageSize requested;
        bool keepAspect;
        ImageSize fitted;
    };
    const Case cases[] = {
        {{400, 300}, true, {400, 300}},
        {{2000, 1000}, true, {1000, 500}},   // too large: both sides by the smaller factor
        {{2000, 1000}, false, {1000, 800}},  // each side on its own
        {{50, 40}, true, {100, 80}},         // too small: the larger factor
        {{50, 40}, false, {100, 50}},
        {{5000, 10}, true, {1000, 50}},  // a ratio the limits cannot give
        {{0, 0}, true, {100, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fittedViewSize(c.requested, smallest, largest, c.keepAspect), c.fitted)
            << c.requested.width << "x" << c.requested.height << " keep " << c.keepAspect;
    }
}

// Arrow sizes come in the order left, front-back, right, down, up-half-down, up. Under the view,
// front-back is centred at 30 + 215 − 39 / 2 = 226, with left just before it and right at 226 + 39
// = 265. Beside the view, the column starts at 464, three past the right edge 461. Down sits at 46
// + 156 − 30 − 45 / 2 = 150, then up-half-down at 150 + 30 = 180 and up at 180 + 45 = 225.
TEST(SceneLayout, ArrowsSitUnderAndBesideTheView) {
    const ArrowPositions at =
        arrowPositions({500, 400}, {431, 313}, margins,
                       {{30, 39}, {39, 39}, {30, 39}, {32, 30}, {32, 45}, {32, 30}});
    EXPECT_EQ(at.left, (WidgetPoint{30 + 215 - 19 - 30, 4}));
    EXPECT_EQ(at.frontBack, (WidgetPoint{226, 4}));
    EXPECT_EQ(at.right, (WidgetPoint{265, 4}));
    EXPECT_EQ(at.down, (WidgetPoint{464, 46 + 156 - 30 - 22}));
    EXPECT_EQ(at.upHalfDown, (WidgetPoint{464, 180}));
    EXPECT_EQ(at.up, (WidgetPoint{464, 225}));
}

// The index holds 3 bits of red at shift 0, 3 of green at shift 3 and 2 of blue at shift 6, so
// each 8-bit index names one colour. Most entries spread their fields over 0–255; index 255, all
// fields full, is white. Some indices hold fixed colours instead, which the checks at 64, 3, 247
// and 91 expect.
TEST(SceneLayout, PaletteSpreadsTheColourBitsAndKeepsTheSystemColours) {
    platform::PixelFormatDescriptor format;
    format.colorBits = 8;
    format.redBits = 3;
    format.greenBits = 3;
    format.greenShift = 3;
    format.blueBits = 2;
    format.blueShift = 6;
    const std::vector<PaletteEntry> palette = buildPalette(format);
    ASSERT_EQ(palette.size(), 256u);
    EXPECT_EQ(palette[1], (PaletteEntry{0x24, 0, 0, 0}));
    EXPECT_EQ(palette[2 << 3], (PaletteEntry{0, 0x49, 0, 0}));
    EXPECT_EQ(palette[1 << 7], (PaletteEntry{0, 0, 0xB6, 0}));
    EXPECT_EQ(palette[1 << 6], (PaletteEntry{0, 0, 0x80, 0}));  // a system colour
    EXPECT_EQ(palette[(1 << 6) | 1], (PaletteEntry{0x24, 0, 0x49, 0}));
    EXPECT_EQ(palette[255], (PaletteEntry{0xFF, 0xFF, 0xFF, 0}));
    EXPECT_EQ(palette[3], (PaletteEntry{0x80, 0, 0, 0}));
    EXPECT_EQ(palette[247], (PaletteEntry{0xFF, 0xFB, 0xF0, 0}));
    EXPECT_EQ(palette[91], (PaletteEntry{0x80, 0x80, 0x80, 0}));

    // A 4-bit format gives 16 entries, and index 3 lies within them, so its fixed colour still
    // replaces the spread one.
    format.colorBits = 4;  // entries beyond the palette are not written
    format.redBits = format.greenBits = format.blueBits = 1;
    format.greenShift = 1;
    format.blueShift = 2;
    const std::vector<PaletteEntry> small = buildPalette(format);
    ASSERT_EQ(small.size(), 16u);
    EXPECT_EQ(small[3], (PaletteEntry{0x80, 0, 0, 0}));
    EXPECT_EQ(small[7], (PaletteEntry{0x24, 0x24, 0x49, 0}));
}

// With a 90° view of a face's size looking straight at a face, each ray goes through a texel
// centre: the view is that face, texel for texel, however the rows are shared out.
TEST(ViewRender, SquareViewOfAFaceShowsItTexelForTexel) {
    constexpr int side = 512;
    const auto map = testing::paintedMap(side, testing::scrambled);
    struct Case {
        float hDegrees;
        int face;
    };
    // Heading −90° looks at the right face and +90° at the left, so a positive heading turns left.
    for (const Case c : {Case{0, front}, Case{-90, right}, Case{90, left}, Case{180, back}}) {
        RawImage view({side, side});
        renderView(*map, {radiansOf(c.hDegrees), 0}, {radiansOf(90), radiansOf(90)}, view);
        const BGRImage& face = *map->face(c.face);
        for (int y = 0; y < side; ++y) {
            // Rows are compared at 3 bytes per pixel; the view and the face share one row layout.
            ASSERT_TRUE(std::equal(view.row(y), view.row(y) + 3 * side, face.row(y)))
                << "h " << c.hDegrees << ", row " << y;
        }
    }
}

constexpr Bgr frontColour = {20, 140, 250};

// Each face one colour: front orange, the others grey levels of their own.
std::unique_ptr<PaintedSixImage> colouredMap() {
    // Face 0 is frontColour and face f > 0 is grey 40 · f, so the grey 120 expected later marks
    // face 3.
    return testing::paintedMap(64, [](int face, int, int) {
        return face == 0
                   ? frontColour
                   : Bgr{static_cast<std::uint8_t>(40 * face), static_cast<std::uint8_t>(40 * face),
                         static_cast<std::uint8_t>(40 * face)};
    });
}

// The stand-in background: pixel (x, y) of the tile is (30 + x, 40 + y, 50 + (x + y) % 64).
Bgr backgroundPixel(int x, int y) {
    // Wrapping both coordinates to 64 repeats the tile across the window, and (x + y) % 64 keeps
    // blue within 50–113.
    x %= 64;
    y %= 64;
    return {static_cast<std::uint8_t>(30 + x), static_cast<std::uint8_t>(40 + y),
            static_cast<std::uint8_t>(50 + (x + y) % 64)};
}

class SceneWindow : public ::testing::Test {
protected:
    // Members are built in declaration order, so messages and the surface exist before the scene
    // is built on that surface.
    SceneWindow() : surface({500, 400}, {1000, 800}), scene(surface) {}

    // What the window procedure does: a full paint tiles the background first.
    void paint(bool full) {
        // A full paint clears the window first, then draws the scene over it.
        if (full) scene.clearWindow();
        scene.drawScene(full, *map, view);
    }
    void initialise() {
        // Resize only schedules the view's rendering. Firing the re-render timer by hand is what
        // lets the following paints draw the view.
        ASSERT_TRUE(scene.InitScene());
        scene.Resize({500, 400});
        scene.timer(Scene::reRenderTimer);
    }

    testing::ScriptedUserInterface messages;
    OffscreenSceneSurface surface;
    Scene scene;
    std::unique_ptr<PaintedSixImage> map = colouredMap();
    ViewAngles view;
};

TEST_F(SceneWindow, RefusesAWindowWithoutASuitablePixelFormat) {
    // With no pixel formats offered, InitScene fails and reports the pixel-format choice as an
    // internal error in one message box.
    surface.formats.clear();
    EXPECT_FALSE(scene.InitScene());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              "Internal error: initializing OpenGL graphics library (ChoosePixelFormat)");

    // A format that can draw to a window but lacks the OpenGL flag is refused too, adding a second
    // message.
    surface.formats.resize(1);  // one without OpenGL
    surface.formats[0].flags = platform::PixelFormatDescriptor::drawToWindow;
    EXPECT_FALSE(scene.InitScene());
    EXPECT_EQ(messages.shown.size(), 2u);
}

TEST_F(SceneWindow, ResizeLaysOutAndDefersTheRenderingOfTheView) {
    ASSERT_TRUE(scene.InitScene());
    // 14 widgets are listed. The minimum client area sums to 249 wide and 97 high.
    EXPECT_EQ(scene.widgetList().count(), 14u);
    EXPECT_EQ(scene.margins().bottom, 46);
    EXPECT_EQ(scene.minimumClientSize(), (ImageSize{30 + 40 + 44 + 36 + 60 + 39, 30 + 28 + 39}));
    scene.Resize({500, 400});
    const Scene::Widgets& w = scene.widgets();
    EXPECT_EQ(scene.viewSize(), (ImageSize{431, 313}));
    // The view sits at the margins' corner, 30 in and 46 up. The compass covers it exactly, and
    // its bevel adds 2 on each side, 435 × 317.
    EXPECT_EQ(w.view->position(), (WidgetPoint{30, 46}));
    EXPECT_EQ(w.compass->size(), (ImageSize{431, 313}));
    EXPECT_EQ(w.viewBevel->size(), (ImageSize{435, 317}));
    EXPECT_EQ(w.outerBevel->size(), (ImageSize{500, 400}));
    // File, help and logo share the row 364 = 400 − 35 − 1. The logo's x, 500 − 99 − 1 = 400, is
    // counted from the right edge.
    EXPECT_EQ(w.file->windowPosition({500, 400}), (WidgetPoint{30, 400 - 35 - 1}));
    EXPECT_EQ(w.help->windowPosition({500, 400}), (WidgetPoint{30 + 40 + 44, 364}));
    EXPECT_EQ(w.logo->windowPosition({500, 400}), (WidgetPoint{500 - 99 - 1, 364}));
    EXPECT_EQ(w.arrowFrontBack->position(), (WidgetPoint{226, 4}));
    EXPECT_EQ(w.arrowUp->position(), (WidgetPoint{464, 225}));

    // After a resize the rendering waits behind one timer, here keyed 2 and set to 750.
    EXPECT_TRUE(scene.reRenderPending());
    EXPECT_EQ(surface.timers, (std::map<int, int>{{2, 750}}));
    // A paint while the timer runs draws nothing.
    const RawImage& before = surface.offscreen.read();
    // The bytes are copied so the later comparison is against a snapshot, not against the
    // reference read() returns.
    const std::vector<std::uint8_t> pixels(before.pixels, before.pixels + before.byteCount());
    scene.drawScene(true, *map, view);
    const RawImage& after = surface.offscreen.read();
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), after.pixels));
    // No view image exists until the timer fires.
    EXPECT_EQ(scene.viewImage(), nullptr);

    // A second resize starts the wait again; the timer then ends it with a paint of everything.
    scene.Resize({500, 400});
    // The second resize restarts the one timer rather than adding another.
    EXPECT_EQ(surface.timers.size(), 1u);
    scene.timer(Scene::reRenderTimer);
    EXPECT_FALSE(scene.reRenderPending());
    EXPECT_TRUE(surface.timers.empty());
    // Firing the timer clears the pending state and kills the timer. It then invalidates once with
    // no rectangle, so the next paint covers the whole window.
    ASSERT_EQ(surface.invalidated.size(), 1u);
    EXPECT_FALSE(surface.invalidated[0].has_value());
}

TEST_F(SceneWindow, FullPaintShowsTheBackgroundAndTheFrontFaceStraightAhead) {
    initialise();
    // A 90° × 90° field of view, so the front face spans the view.
    map->setFOV({radiansOf(90), radiansOf(90)});
    paint(true);
    ASSERT_NE(scene.viewImage(), nullptr);
    EXPECT_EQ(scene.viewImage()->size(), (ImageSize{431, 313}));
    const RawImage& shown = surface.offscreen.read();
    // Reads count rows up from the bottom, like widget positions, so (30 + 215, 46 + 156) is the
    // view's centre.
    EXPECT_EQ(pixelAt(shown, 30 + 215, 46 + 156), frontColour);
    // One point in the left margin and one near the top right corner show the tiled background.
    EXPECT_EQ(pixelAt(shown, 15, 100), backgroundPixel(15, 100));
    EXPECT_EQ(pixelAt(shown, 480, 390), backgroundPixel(480, 390));
    // The File button's stand-in is opaque.
    EXPECT_EQ(pixelAt(shown, 35, 370), (Bgr{200, 40, 40}));
    // The compass at h = v = 0: the bottom marker's white inside at the middle of the view.
    EXPECT_EQ(pixelAt(shown, 30 + 215, 46 + 5), (Bgr{255, 255, 255}));
}

// The background leaves out tiles the view covers; nothing left over from before may show.
TEST_F(SceneWindow, FullPaintCoversEveryPixel) {
    // The first paint draws everything and the magenta clear then wipes it. The second full paint
    // must therefore set every pixel itself, the ones round the view included.
    initialise();
    paint(true);
    surface.makeCurrent();
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    paint(true);
    const RawImage& shown = surface.offscreen.read();
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) ASSERT_NE(pixelAt(shown, x, y), (Bgr{255, 0, 255})) << x << "," << y;
}

TEST_F(SceneWindow, ClientAreaWithoutRoomForTheViewDrawsTheRest) {
    initialise();
    paint(true);
    // 100 × 60 leaves a negative view height; 69 × 87 leaves exactly nothing (69 = 30 + 39, 87 =
    // 46 + 41); 0 × 0 has no client at all. Each must still paint, without a view image.
    for (ImageSize client : {ImageSize{100, 60}, ImageSize{69, 87}, ImageSize{0, 0}}) {
        scene.Resize(client);
        scene.timer(Scene::reRenderTimer);
        paint(true);
        EXPECT_EQ(scene.viewImage(), nullptr) << client.width << "x" << client.height;
    }
    // Growing back makes the view image again at its full size.
    scene.Resize({500, 400});
    scene.timer(Scene::reRenderTimer);
    paint(true);
    ASSERT_NE(scene.viewImage(), nullptr);
    EXPECT_EQ(scene.viewImage()->size(), (ImageSize{431, 313}));
    EXPECT_EQ(surface.offscreen.pixel(30 + 215, 46 + 156), frontColour);
}

TEST_F(SceneWindow, RefreshRendersOnlyTheViewAndAtHalfResolutionWhileDragging) {
    initialise();
    paint(true);
    surface.posted.clear();
    surface.invalidated.clear();

    // RefreshScene posts one message with code 0x8001 and invalidates only the view's rectangle,
    // the same one computed in the layout test.
    scene.RefreshScene();
    EXPECT_EQ(surface.posted, std::vector<int>{0x8001});
    ASSERT_EQ(surface.invalidated.size(), 1u);
    EXPECT_EQ(surface.invalidated[0], (platform::WindowRect{30, 41, 461, 354}));

    // Covers a button: a partial paint leaves it alone as it is not marked.
    testing::fillRectangle(30, 360, 40, 30, {0, 0, 0});

    // Heading −90° fills the view with face 3's grey 120.
    view = {radiansOf(-90), 0};  // the right face fills the view
    scene.setHalfResolution(true);
    // A partial paint leaves unmarked widgets alone, so the black fill over File stays.
    paint(false);
    const RawImage& shown = surface.offscreen.read();
    EXPECT_EQ(pixelAt(shown, 35, 370), (Bgr{0, 0, 0}));
    EXPECT_EQ(pixelAt(shown, 30 + 215, 46 + 156), (Bgr{120, 120, 120}));
    const BGRImage& image = *scene.viewImage();
    // At half resolution each pixel repeats the one at its even coordinates. Steps of 37 and 41
    // sample both odd and even places.
    for (int y = 0; y < image.height; y += 37) {
        for (int x = 0; x < image.width; x += 41) {
            ASSERT_EQ(pixelAt(image, x, y), pixelAt(image, x & ~1, y & ~1)) << x << "," << y;
        }
    }

    // A marked button is drawn again from its cache.
    scene.RedrawWidget(*scene.widgets().file);
    // Marking File invalidates its rectangle counted from the top: row 364 from the bottom and
    // height 28 give top 400 − 364 − 28 = 8 and bottom 400 − 364 = 36.
    EXPECT_EQ(surface.invalidated.back(), (platform::WindowRect{30, 8, 70, 36}));
    paint(false);
    // The cached look comes back without anything from the black fill.
    EXPECT_EQ(surface.offscreen.pixel(35, 370), (Bgr{200, 40, 40}));
}

TEST_F(SceneWindow, DebuggingBoxShowsOnceAndAgainForEachError) {
    initialise();
    setRuntimeDebugging(true);
    // The first paint while debugging shows one box, captioned with the OpenGL version and with no
    // owner; a second paint adds none.
    paint(true);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "OpenGL version");
    EXPECT_EQ(messages.shown[0].text.rfind("Window: ", 0), 0u);
    EXPECT_EQ(messages.shown[0].owner, nullptr);
    paint(false);
    EXPECT_EQ(messages.shown.size(), 1u);

    // 0x1234 is not a valid capability, so a GL error is left pending. The next paint shows the
    // version text again with that error's description appended.
    glEnable(0x1234);
    paint(false);
    ASSERT_EQ(messages.shown.size(), 2u);
    const std::string& text = messages.shown[1].text;
    EXPECT_EQ(text.substr(text.size() - 18), "invalid enumerant\n");
    EXPECT_EQ(text.substr(0, text.size() - 18), messages.shown[0].text);

    // An error found during clearWindow gets a caption naming clearWindow.
    glEnable(0x1234);
    scene.clearWindow();
    ASSERT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[2].caption, "GL Error (clearWindow)");
    // The debugging flag is not part of the fixture, so it is reset here for the tests that
    // follow.
    setRuntimeDebugging(false);
}

TEST_F(SceneWindow, WindowSizeShowsTheRequestedViewWithinTheScreen) {
    ASSERT_TRUE(scene.InitScene());
    // The frame is what the window has beyond its client area.
    EXPECT_EQ(scene.windowSizeForView({431, 313}, true), (ImageSize{510, 440}));
    const ImageSize largest = scene.viewSizeFromClient({1000, 800});
    // Twice the largest width cannot fit, and the aspect is kept. The width stops at the largest
    // and the height halves, then the margins and the 10 × 40 frame are added.
    const ImageSize shrunk = scene.windowSizeForView({largest.width * 2, largest.height}, true);
    EXPECT_EQ(shrunk, (ImageSize{30 + largest.width + 39 + 10, 46 + largest.height / 2 + 41 + 40}));
    // Setting the size the window already has records nothing; only a change is passed on.
    scene.setWindowSize({510, 440});
    EXPECT_TRUE(surface.windowSizesSet.empty());
    scene.setWindowSize({600, 440});
    EXPECT_EQ(surface.windowSizesSet, (std::vector<platform::PixelSize>{{600, 440}}));
}

}  // namespace
}  // namespace orbiline
