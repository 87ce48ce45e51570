// The scene in a real window on a display (run under Xvfb); skipped where there is none.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "ViewTestSupport.h"
#include "images/GLDIBImage.h"
#include "platform/SceneSurface.h"
#include "view/SceneWindow.h"

namespace orbiline {
namespace {

using testing::Bgr;

constexpr Bgr centreColour = {30, 200, 240};

// Each face one grey level of its own, and a block of another colour at the front face's centre.
Bgr face(int f, int column, int row) {
    if (f == 0 && column >= 30 && column < 34 && row >= 30 && row < 34) return centreColour;
    const auto level = static_cast<std::uint8_t>(20 + 35 * f);
    return {level, level, level};
}

bool runUntil(platform::GuiApplication& application, const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limit) {
        application.processEvents();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

Bgr shownPixel(platform::SceneSurface& surface, int x, int y) {
    const std::vector<std::uint8_t> pixels = surface.readPixels();
    const platform::PixelSize size = surface.clientSize();
    const std::size_t at =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(bgrStride(size.width)) +
        static_cast<std::size_t>(x) * 3;
    if (pixels.size() < at + 3) return {};
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

TEST(SceneWindow, ShowsTheCubeMapAndTurnsWithTheArrowKeys) {
    auto map = testing::paintedMap(64, face);
    map->setFOV({radiansOf(90), radiansOf(90)});
    int argc = 1;
    char name[] = "scene_window_tests";
    char* argv[] = {name, nullptr};
    const auto application = platform::GuiApplication::open(argc, argv);
    if (application == nullptr) GTEST_SKIP() << "no display";

    SceneWindow window(*map);
    const auto surface = platform::createSceneSurface(window);
    surface->show();
    ASSERT_TRUE(runUntil(*application, [&] { return window.scene() != nullptr; }));
    Scene& scene = *window.scene();
    scene.setWindowSize(scene.windowSizeForView({300, 300}, true));
    ASSERT_TRUE(runUntil(*application, [&] {
        return surface->clientSize() == platform::PixelSize{30 + 300 + 39, 46 + 300 + 41} &&
               !scene.reRenderPending() && scene.viewImage() != nullptr;
    }));
    application->processEvents();
    EXPECT_EQ(shownPixel(*surface, 30 + 150, 46 + 150), centreColour);
    // The File button's stand-in, drawn over the background.
    EXPECT_EQ(shownPixel(*surface, 35, 46 + 300 + 10), (Bgr{200, 40, 40}));

    // Turning left by steps of 10° brings the left face into the middle after 9 of them, drawn
    // by partial paints.
    for (int step = 0; step < 9; ++step) window.keyDown({platform::keys::left, false, false});
    EXPECT_TRUE(runUntil(
        *application, [&] { return shownPixel(*surface, 30 + 150, 46 + 150) == face(2, 32, 32); }));
    EXPECT_EQ(shownPixel(*surface, 35, 46 + 300 + 10), (Bgr{200, 40, 40}));

    // Faces can be drawn into while the window exists, and the window still draws afterwards.
    GLDIBImage picture({4, 4}, nullptr);
    EXPECT_TRUE(picture.makeCurrent());
    window.keyDown({platform::keys::home, false, false});
    EXPECT_TRUE(runUntil(*application,
                         [&] { return shownPixel(*surface, 30 + 150, 46 + 150) == centreColour; }));
}

// A window whose drawing cannot be set up ends the program's run with a failure, even though it
// is set up before the run starts.
TEST(SceneWindow, AWindowThatCannotBeSetUpEndsTheRunWithAFailure) {
    int argc = 1;
    char name[] = "scene_window_tests";
    char* argv[] = {name, nullptr};
    const auto application = platform::GuiApplication::open(argc, argv);
    if (application == nullptr) GTEST_SKIP() << "no display";

    struct Refusing final : platform::SceneSurfaceClient {
        platform::GuiApplication* application = nullptr;
        bool surfaceCreated(platform::SceneSurface&) override { return false; }
        void surfaceResized(platform::PixelSize) override {}
        void surfacePaint() override {}
        void surfaceDestroyed() override {}
        void timer(int) override { application->quit(2); }  // the run was never ended
    } client;
    client.application = application.get();
    const auto surface = platform::createSceneSurface(client);
    surface->setTimer(1, 10000);
    surface->show();
    EXPECT_EQ(application->run(), 1);
}

}  // namespace
}  // namespace orbiline
