#pragma once

#include "platform/MainWindow.h"
#include "view/ViewAngles.h"
#include "widgets/Widget.h"

#include <cstdint>
#include <optional>
#include <span>

namespace orbiline {

struct Application;

// Turns per second about each axis: positive x turns left, positive y up.
struct TurnVelocity {
    float x = 0;
    float y = 0;
    bool atRest() const { return x == 0 && y == 0; }
    friend bool operator==(const TurnVelocity&, const TurnVelocity&) = default;
};

// A menu button's popup, shown once the button has been drawn pressed.
struct PendingPopup {
    std::span<const platform::MenuEntry> entries;
    platform::ScreenPoint at;
};

// What the scene's mouse handling keeps between events.
struct SceneInputState {
    // Under the mouse when a button went down; none while no button is down.
    Widget* pressed = nullptr;
    PushButton* hover = nullptr;
    WidgetPoint dragStart;
    TurnVelocity velocity;
    std::uint32_t lastTick = 0;  // time of the last turn applied
    // A drag or a held arrow button is turning the view by timer; the view renders at half
    // resolution meanwhile.
    bool turning = false;
    platform::SceneCursor cursor = platform::SceneCursor::arrow;
    std::optional<PendingPopup> popup;
    std::optional<platform::PixelSize> dragThreshold;  // asked for once
};

// Timers of the main window: the turning tick, and the delay before a held arrow keeps turning.
inline constexpr int turnTimer = 1;
inline constexpr int turnInterval = 50;
inline constexpr int holdTimer = 3;
inline constexpr int holdDelay = 500;
// Posted after the scene has drawn a pressed menu button: the popup runs its own event loop,
// which must not happen inside a paint.
inline constexpr int popupMessage = 0x8002;

// Where a client point lies in scene coordinates (y upwards), for a client area of that size.
WidgetPoint scenePoint(ImageSize client, std::int32_t x, std::int32_t y);

// The turning speed for the mouse at `point` after a press at `start`: none within the
// threshold, from there faster to the right and downwards, slower to the left and upwards.
TurnVelocity DragVelocity(WidgetPoint start, WidgetPoint point, platform::PixelSize threshold);
// The view after turning at `velocity` from `last` to `now` (milliseconds; the counts may
// wrap), at most a tenth of a second's worth; h stays within one turn, v stops at ±90°.
ViewAngles ApplyRotation(ViewAngles view, TurnVelocity velocity, std::uint32_t now,
                         std::uint32_t last);

// The quarter of a direction pad that a point lies in, the pad cut along its diagonals.
enum class PadQuarter { top, left, right, bottom };
PadQuarter padQuarter(WidgetPoint padBottomLeft, ImageSize padSize, WidgetPoint point);
// Forward, left, right or back, keeping v; up, level or down, keeping h.
ViewAngles horizontalPadView(ViewAngles view, PadQuarter quarter);
ViewAngles verticalPadView(ViewAngles view, PadQuarter quarter);

// The scene window's mouse input.
void SceneMouse(Application& app, const platform::MouseEvent& event);
// The turning tick, at the time given.
void RotateTick(Application& app, std::uint32_t time);
// An arrow button is still held after the delay: it keeps turning.
void RepeatStart(Application& app);
// An arrow button went down: one 10° step of (sx, sy) now, more if it is held.
void StartButtonTurn(Application& app, int sx, int sy);
void StopButtonTurn(Application& app);
void PickHorizontalDirection(Application& app, WidgetPoint point);
void PickVerticalDirection(Application& app, WidgetPoint point);
// Shows the pending popup, if any, then releases the menu button that opened it.
void ShowPendingPopup(Application& app);

}  // namespace orbiline
