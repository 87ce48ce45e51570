// The scene window's mouse handling: the drag law and the pads as functions, and the controls
// through a main window without a display.

#include "shell/SceneInput.h"

#include "FakeMainWindow.h"
#include "ShellTestSupport.h"
#include "shell/Application.h"
#include "shell/HelpAndAbout.h"
#include "shell/MainWindowProcedure.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace orbiline {
namespace {

using platform::MouseAction;
using platform::SceneCursor;
using ::testing::ElementsAre;
using ::testing::StartsWith;

// Tests the scene window's mouse handling in two layers: the pure functions (the drag-speed law,
// the time-stepped rotation, the pad quarters and the views they pick) through tables of cases,
// and then whole presses, holds, drags and releases fed through MainWindowProcedure into a fake
// main window. The fixture tests check the view angles, button states, timers, cursors and popups
// that those events leave behind. `twoPi` turns the expected turns per second into radians.
constexpr float twoPi = 2 * 3.1415927f;

TEST(DragVelocity, FollowsTheDistanceBeyondTheThreshold) {
    const WidgetPoint start{100, 100};
    // Start (100, 100) with a 4 px dead zone. Every row fits one law: a speed factor of 2 to the
    // power of the signed distance beyond the zone over 200 px, held within 0.5 to 2. For example,
    // 130 is 26 px beyond, so the factor is 2^0.13 = 1.0943. x turns against the sign of dx. y is
    // half as fast, takes the sign of dy and flips the exponent.
    const struct {
        WidgetPoint point;
        float x, y;
    } cases[] = {
        {{100, 100}, 0, 0},
        {{104, 96}, 0, 0},                               // on the edge of the dead zone
        {{105, 100}, -std::exp2(0.005f), 0},             // just beyond it: turns right at 1
        {{130, 100}, -1.0943f, 0},                       // 30 px right: right at 2^0.13
        {{70, 100}, 0.9138f, 0},                         // 30 px left: left at 2^-0.13
        {{304, 100}, -2, 0},                             // 200 px beyond: twice as fast
        {{1000, 100}, -2, 0},                            // no faster further out
        {{-1000, 100}, 0.5f, 0},                         // to the left half as fast
        {{100, 130}, 0, 0.5f * 0.9138f},                 // up (y upwards): turns up
        {{100, 70}, 0, -0.5f * 1.0943f},                 // down
        {{130, 1000}, -1.0943f, 0.25f},
    };
    // The failure message names the point, so a broken row can be told apart from the others.
    for (const auto& c : cases) {
        const TurnVelocity velocity = DragVelocity(start, c.point, {4, 4});
        EXPECT_NEAR(velocity.x, c.x, 1e-4) << c.point.x << "," << c.point.y;
        EXPECT_NEAR(velocity.y, c.y, 1e-4) << c.point.x << "," << c.point.y;
    }
}

TEST(ApplyRotation, TurnsByTheElapsedTimeWithinLimits) {
    // One tick is 50 ms at 1 turn per second: 0.05 of a turn, in radians.
    const float tick = 0.05f * twoPi;
    const struct {
        const char* what;
        ViewAngles view;
        TurnVelocity velocity;
        std::uint32_t now, last;
        ViewAngles expected;
    } cases[] = {
        {"one tick", {0, 0}, {1, 0.5f}, 1050, 1000, {tick, tick / 2}},
        {"a long pause counts as 0.1 s", {0, 0}, {1, 0}, 60000, 1000, {2 * tick, 0}},
        {"the clock wrapped", {0, 0}, {1, 0}, 0x20, 0xFFFFFFEEu, {tick, 0}},
        {"a clock that went back is a long pause", {0, 0}, {-1, 0}, 1000, 1001, {-2 * tick, 0}},
        {"h stays within a turn", {twoPi - 0.1f, 0}, {1, 0}, 50, 0, {tick - 0.1f, 0}},
        {"keeping its sign", {-twoPi + 0.1f, 0}, {-1, 0}, 50, 0, {-tick + 0.1f, 0}},
        {"v stops at +90", {0, radiansOf(89)}, {0, 1}, 100, 0, {0, radiansOf(90)}},
        {"v stops at -90", {0, radiansOf(-89)}, {0, -1}, 100, 0, {0, radiansOf(-90)}},
    };
    for (const auto& c : cases) {
        const ViewAngles turned = ApplyRotation(c.view, c.velocity, c.now, c.last);
        EXPECT_NEAR(turned.h, c.expected.h, 1e-5) << c.what;
        EXPECT_NEAR(turned.v, c.expected.v, 1e-5) << c.what;
    }
    // Already at +90° and still pushed upwards, v must come out exactly equal, not merely near.
    EXPECT_EQ(ApplyRotation({0, radiansOf(90)}, {0, 1}, 100, 0).v, radiansOf(90));
}

TEST(DirectionPads, TheDiagonalsCutThePadIntoQuarters) {
    // A 40 × 40 pad with its bottom-left corner at (100, 50): its centre is (120, 70).
    const struct {
        WidgetPoint point;
        PadQuarter quarter;
    } cases[] = {
        {{120, 85}, PadQuarter::top},    {{105, 70}, PadQuarter::left},
        {{135, 70}, PadQuarter::right},  {{120, 55}, PadQuarter::bottom},
        {{130, 80}, PadQuarter::top},    {{110, 80}, PadQuarter::left},  // on the diagonals
        {{130, 60}, PadQuarter::bottom}, {{110, 60}, PadQuarter::left},
        {{120, 70}, PadQuarter::left},   {{139, 89}, PadQuarter::top},   // centre, far corner
    };
    for (const auto& c : cases) {
        EXPECT_EQ(padQuarter({100, 50}, {40, 40}, c.point), c.quarter) << c.point.x << "," << c.point.y;
    }

    // The horizontal pad sets only h (top 0, left +90°, right −90°, bottom 180°) and keeps v. The
    // vertical pad sets only v (top +90°, left and right 0, bottom −90°) and keeps h.
    const ViewAngles view{radiansOf(33), radiansOf(-20)};
    const struct {
        PadQuarter quarter;
        ViewAngles horizontal, vertical;
    } views[] = {
        {PadQuarter::top, {0, view.v}, {view.h, radiansOf(90)}},
        {PadQuarter::left, {radiansOf(90), view.v}, {view.h, 0}},
        {PadQuarter::right, {radiansOf(-90), view.v}, {view.h, 0}},
        {PadQuarter::bottom, {radiansOf(180), view.v}, {view.h, radiansOf(-90)}},
    };
    for (const auto& c : views) {
        EXPECT_EQ(horizontalPadView(view, c.quarter), c.horizontal);
        EXPECT_EQ(verticalPadView(view, c.quarter), c.vertical);
    }
}

// The editor's state around a main window without a display: the scene has its widgets laid
// out for a 640 × 480 client area but draws nothing.
class SceneInput : public ::testing::Test {
protected:
    // The window must be shown before the tests, since later tests check that hiding it ends a
    // press.
    SceneInput() {
        window = &testing::useFakeWindow(app, testing::newMap(64));
        app.scene->windowSizeForView({256, 256}, false);
        app.scene->Resize({640, 480});
        app.window->show();
    }

    // The client point at an offset from the centre of a widget (offset y upwards).
    platform::MouseEvent at(const Widget& widget, MouseAction action, int dx = 0, int dy = 0,
                            std::uint32_t time = 0) {
        // Widget positions are measured with y upwards from the client's bottom. The event uses y
        // downwards, so the flip maps widget y 0 to client row 479.
        const ImageSize client = app.scene->clientSize();
        const WidgetPoint corner = widget.windowPosition(client);
        const int x = corner.x + widget.size().width / 2 + dx;
        const int y = corner.y + widget.size().height / 2 + dy;
        platform::MouseEvent event;
        event.action = action;
        event.x = x;
        event.y = client.height - y - 1;
        // A move while a control is pressed is one with the button still held.
        event.leftButton = action == MouseAction::leftDown ||
                           (action == MouseAction::move && app.input.pressed != nullptr);
        event.time = time;
        return event;
    }
    void mouse(const platform::MouseEvent& event) { procedure.mouse(event); }
    const Scene::Widgets& widgets() const { return app.scene->widgets(); }

    testing::ScriptedUserInterface ui;
    Application app;
    MainWindowProcedure procedure{app};
    testing::FakeMainWindow* window = nullptr;
};

// The press itself turns 10° at once and arms only the hold timer. A release before that timer
// fires therefore adds nothing, leaves no timer, and relights the button because the cursor is
// still over it.
TEST_F(SceneInput, AQuickArrowClickTurnsExactlyTenDegrees) {
    const PushButton& left = *widgets().arrowLeft;
    mouse(at(left, MouseAction::move));
    EXPECT_EQ(left.state(), PushButton::highlighted);
    mouse(at(left, MouseAction::leftDown));
    EXPECT_EQ(app.view, (ViewAngles{radiansOf(10), 0}));
    EXPECT_EQ(left.state(), PushButton::pressed);
    EXPECT_EQ(window->timers.count(holdTimer), 1u);

    mouse(at(left, MouseAction::leftUp));
    EXPECT_EQ(app.view, (ViewAngles{radiansOf(10), 0}));
    EXPECT_EQ(window->timers.count(holdTimer), 0u);
    EXPECT_EQ(window->timers.count(turnTimer), 0u);
    EXPECT_EQ(left.state(), PushButton::highlighted);
    EXPECT_EQ(app.input.pressed, nullptr);
}

TEST_F(SceneInput, AHeldArrowKeepsTurningUntilReleased) {
    const PushButton& up = *widgets().arrowUp;
    mouse(at(up, MouseAction::leftDown));
    EXPECT_EQ(app.view.v, radiansOf(10));

    // When the hold timer fires, it gives way to the 50 ms turn timer. It also switches the scene
    // to half resolution while turning.
    procedure.timer(holdTimer);
    EXPECT_EQ(window->timers.count(holdTimer), 0u);
    EXPECT_EQ(window->timers.at(turnTimer), 50);
    EXPECT_TRUE(app.input.turning);
    EXPECT_TRUE(app.scene->halfResolution());

    // Fixing lastTick makes the step exactly 50 ms. A held arrow turns at 0.2 turns/s, so the step
    // adds 0.01 of a turn.
    app.input.lastTick = 5000;
    RotateTick(app, 5050);
    EXPECT_NEAR(app.view.v, radiansOf(10) + 0.2f * twoPi * 0.05f, 1e-6);

    // Released anywhere: the turning ends.
    mouse(at(*widgets().view, MouseAction::leftUp));
    EXPECT_EQ(window->timers.count(turnTimer), 0u);
    EXPECT_FALSE(app.input.turning);
    EXPECT_FALSE(app.scene->halfResolution());
    // The release happened over the view, so the arrow goes back to normal rather than
    // highlighted.
    EXPECT_EQ(up.state(), PushButton::normal);
}

TEST_F(SceneInput, DraggingTheViewTurnsItByTimerWithTheCrossShown) {
    const ImageWidget& view = *widgets().view;
    // The cursors list records sizeAll on hover, cross while the button is held, and sizeAll again
    // on release over the view. The second hover adds no entry.
    mouse(at(view, MouseAction::move));
    mouse(at(view, MouseAction::move, 5, 5));
    // The press time 1000 is what the first ticks measure from.
    mouse(at(view, MouseAction::leftDown, 0, 0, 1000));
    EXPECT_EQ(window->timers.at(turnTimer), 50);

    // Within the dead zone nothing turns, however long the button is held.
    mouse(at(view, MouseAction::move, 3, -4));
    RotateTick(app, 1050);
    RotateTick(app, 9000);
    EXPECT_EQ(app.view, ViewAngles{});

    // 30 px right; the first tick after the long stop counts as 0.1 s.
    mouse(at(view, MouseAction::move, 30, 0));
    RotateTick(app, 9050);
    // At 30 px right the speed is −1.0943 turns/s, here for 0.1 s. The next tick adds 50 ms,
    // giving 0.15 s in all.
    EXPECT_NEAR(app.view.h, -1.0943f * twoPi * 0.1f, 1e-4);
    RotateTick(app, 9100);
    EXPECT_NEAR(app.view.h, -1.0943f * twoPi * 0.15f, 1e-4);
    EXPECT_EQ(app.view.v, 0);

    mouse(at(view, MouseAction::leftUp, 30, 0));
    EXPECT_EQ(window->timers.count(turnTimer), 0u);
    EXPECT_FALSE(app.scene->halfResolution());
    EXPECT_THAT(window->cursors, ElementsAre(SceneCursor::sizeAll, SceneCursor::cross, SceneCursor::sizeAll));

    // Released off the view: the arrow.
    mouse(at(view, MouseAction::leftDown));
    mouse(at(*widgets().logo, MouseAction::leftUp));
    EXPECT_EQ(window->cursors.back(), SceneCursor::arrow);
}

// A modal dialog opened during a press takes its release; a hidden window gets none.
TEST_F(SceneInput, APressWhoseReleaseWentElsewhereEnds) {
    const ImageWidget& view = *widgets().view;
    const PushButton& left = *widgets().arrowLeft;
    // Each pass must leave the press fully ended, since the next pass presses again from the same
    // fixture.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden" : "released in a dialog");
        mouse(at(view, MouseAction::leftDown, 0, 0, 1000));
        mouse(at(view, MouseAction::move, 40, 0));
        if (hidden) {
            window->hide();
            RotateTick(app, 1050);
            window->show();
        } else {
            // A move without the button while a press is held stands for a release that went to a
            // dialog.
            platform::MouseEvent moved = at(view, MouseAction::move, 40, 0);
            moved.leftButton = false;
            mouse(moved);
        }
        EXPECT_EQ(app.input.pressed, nullptr);
        EXPECT_EQ(window->timers.count(turnTimer), 0u);
        EXPECT_FALSE(app.input.turning);
        EXPECT_FALSE(app.scene->halfResolution());
    }

    // A hidden window also ends an arrow's hold-turning on the next tick, and the arrow returns to
    // normal.
    mouse(at(left, MouseAction::leftDown));
    procedure.timer(holdTimer);
    window->hide();
    RotateTick(app, 2000);
    EXPECT_EQ(window->timers.count(turnTimer), 0u);
    EXPECT_EQ(left.state(), PushButton::normal);
}

TEST_F(SceneInput, ThePadsPickTheQuarterClicked) {
    app.view = {radiansOf(40), radiansOf(30)};
    const PushButton& horizontal = *widgets().arrowFrontBack;
    // A quarter of the height above the centre lies in the top quarter of the pad.
    const int quarterHeight = horizontal.size().height / 4;
    mouse(at(horizontal, MouseAction::leftDown, 0, quarterHeight));
    mouse(at(horizontal, MouseAction::leftUp, 0, quarterHeight));
    // The top of the horizontal pad sets h to 0 and keeps v at 30°.
    EXPECT_EQ(app.view, (ViewAngles{0, radiansOf(30)}));

    const PushButton& vertical = *widgets().arrowUpHalfDown;
    // The vertical pad acts on the press alone: its bottom quarter gives −90°, and h keeps the 0
    // from the first pad.
    mouse(at(vertical, MouseAction::leftDown, 0, -vertical.size().height / 4));
    EXPECT_EQ(app.view, (ViewAngles{0, radiansOf(-90)}));
}

TEST_F(SceneInput, TheLogoOpensTheSiteOnlyWhenReleasedOverIt) {
    // The folder and settings keep whatever the logo click stores away from the real settings.
    const testing::TemporaryFolder folder;
    const testing::PrivateSettings settings(folder.path());
    const PushButton& logo = *widgets().logo;
    mouse(at(logo, MouseAction::leftDown));
    // A release over another button opens nothing, drops the logo back to normal and lights the
    // button under the cursor.
    mouse(at(*widgets().file, MouseAction::leftUp));
    EXPECT_TRUE(ui.openedAddresses.empty());
    EXPECT_EQ(logo.state(), PushButton::normal);
    EXPECT_EQ(widgets().file->state(), PushButton::highlighted);

    ui.shown.clear();
    // With addresses unable to open, the attempt must still be recorded and then reported in a
    // message.
    ui.addressesOpen = false;
    mouse(at(logo, MouseAction::leftDown));
    mouse(at(logo, MouseAction::leftUp));
    EXPECT_THAT(ui.openedAddresses, ElementsAre(makerAddress));
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_THAT(ui.shown.back().text, StartsWith("Could not open Web browser to go to kavrel.example:\n"));
    // Only the logo is lit now.
    EXPECT_EQ(widgets().file->state(), PushButton::normal);
    EXPECT_EQ(logo.state(), PushButton::highlighted);
}

TEST_F(SceneInput, AMenuButtonStaysPressedUntilItsPopupHasClosed) {
    const PushButton& paint = *widgets().paint;
    platform::MouseEvent press = at(paint, MouseAction::rightDown);
    // The screen point given with the press is kept as the popup's position.
    press.screen = {700, 300};
    mouse(press);
    EXPECT_EQ(paint.state(), PushButton::pressed);
    ASSERT_TRUE(app.input.popup.has_value());
    EXPECT_EQ(app.input.popup->at, (platform::ScreenPoint{700, 300}));

    // The popup is shown only when the application message arrives. The button stays pressed while
    // it is open.
    procedure.applicationMessage(popupMessage);
    ASSERT_EQ(window->popups.size(), 1u);
    ASSERT_EQ(window->popups[0].size(), 1u);
    EXPECT_EQ(window->popups[0][0].command, 40014);
    EXPECT_EQ(paint.state(), PushButton::pressed);
    // The window posts a left release once the popup closes. Feeding that release back in is what
    // ends the press.
    ASSERT_EQ(window->postedMice.size(), 1u);
    EXPECT_EQ(window->postedMice[0].action, MouseAction::leftUp);

    mouse(window->postedMice[0]);
    EXPECT_EQ(paint.state(), PushButton::normal);
    EXPECT_EQ(app.input.pressed, nullptr);
    // Once shown, the popup is no longer pending.
    procedure.applicationMessage(popupMessage);
    EXPECT_EQ(window->popups.size(), 1u);
}

TEST_F(SceneInput, TheOtherButtonDoesNotInterruptAPress) {
    const ImageWidget& view = *widgets().view;
    mouse(at(view, MouseAction::leftDown));
    // A right-button press over an arrow while the left button holds the view must not start the
    // arrow's hold timer or turn the view.
    platform::MouseEvent right = at(*widgets().arrowLeft, MouseAction::rightDown);
    right.leftButton = true;
    mouse(right);
    right.action = MouseAction::rightUp;
    right.rightButton = false;
    mouse(right);
    EXPECT_EQ(app.view, ViewAngles{});
    EXPECT_EQ(app.input.pressed, &view);
    EXPECT_EQ(window->timers.count(holdTimer), 0u);

    // Only the left release ends the press and stops the turn timer.
    mouse(at(view, MouseAction::leftUp));
    EXPECT_EQ(window->timers.count(turnTimer), 0u);
    EXPECT_EQ(app.input.pressed, nullptr);
}

}  // namespace
}  // namespace orbiline
