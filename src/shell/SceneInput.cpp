/*
 * Turns mouse input on the scene window into view turns and button feedback. SceneMouse converts
 * each point to scene coordinates and sends it to buttonDown, mouseMoved or release. These share
 * app.input: the pressed widget, the highlighted button, the drag start and the current velocity.
 * A press on the view starts turnTimer, and RotateTick applies the velocity that mouse moves keep
 * updating through DragVelocity. An arrow button steps once, and after holdTimer RepeatStart hands
 * it to the same tick. A menu button's popup waits until the button has been drawn pressed, and
 * ShowPendingPopup then posts the release that the menu swallowed.
 */
#include "shell/SceneInput.h"

#include "platform/ResourceTemplates.h"
#include "shell/Application.h"
#include "shell/ErrorReport.h"
#include "shell/HelpAndAbout.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace orbiline {

namespace {

using platform::MouseAction;
using platform::SceneCursor;

constexpr float twoPi = 2 * 3.1415927f;
// A vertical drag turns at half the speed of a horizontal one at the same distance.
constexpr float speedFactor[2] = {1.0f, 0.5f};
constexpr std::int32_t distanceLimit = 200;
// Past the threshold, the speed is 2^(e·0.005) times the axis factor, with e capped at 200.
// Horizontally this runs from 1 turn per second just past the threshold to 2^1 = 2 at 200 pixels
// beyond it.
constexpr float exponentScale = 0.005f;
constexpr float longestTick = 0.1f;
// Turns per second while an arrow button is held: 0.3 horizontally, 0.2 vertically.
constexpr float repeatSpeed[2] = {0.3f, 0.2f};
constexpr float buttonStep = 10;

// One axis of the drag law; d grows in the direction that turns right or down.
float axisVelocity(std::int32_t d, std::int32_t threshold, float factor) {
    // Example: threshold 4 and d = 104 give e = 100 and exp2(0.5) ≈ 1.41, so the result is
    // -1.41·factor. Inside the threshold the axis rests, and the speed jumps from 0 straight to
    // the factor once the threshold is crossed.
    if (d > threshold) {
        const std::int32_t e = std::min(d - threshold, distanceLimit);
        return -std::exp2(static_cast<float>(e) * exponentScale) * factor;
    }
    if (d < -threshold) {
        const std::int32_t e = std::max(d + threshold, -distanceLimit);
        return std::exp2(static_cast<float>(e) * exponentScale) * factor;
    }
    return 0;
}

// Null when there is no scene, no window, a destroyed window or no view widget. Every public entry
// point then does nothing.
const Scene::Widgets* widgetsOf(const Application& app) {
    if (app.scene == nullptr || app.window == nullptr || app.window->destroyed()) return nullptr;
    const Scene::Widgets& widgets = app.scene->widgets();
    return widgets.view != nullptr ? &widgets : nullptr;
}

// Null buttons are ignored, so callers can pass a dynamic_cast result directly. The widget is
// redrawn only when its state actually changes.
void setLook(Application& app, PushButton* button, int look) {
    if (button == nullptr || button->state() == look) return;
    button->setState(look);
    app.scene->RedrawWidget(*button);
}

void setClassCursor(Application& app, SceneCursor cursor) {
    // The cached cursor keeps setCursor from being called on every mouse move.
    if (app.input.cursor == cursor) return;
    app.input.cursor = cursor;
    app.window->setCursor(cursor);
}

void setTurning(Application& app, bool turning) {
    app.input.turning = turning;
    // Half resolution is switched together with the flag, so the two never disagree.
    app.scene->setHalfResolution(turning);
}

platform::PixelSize dragThreshold(Application& app) {
    // The window is asked once; later calls use the cached size.
    if (!app.input.dragThreshold) app.input.dragThreshold = app.window->dragThreshold();
    return *app.input.dragThreshold;
}

// The step of an arrow button, none for any other control.
std::optional<std::pair<int, int>> arrowStep(const Scene::Widgets& w, const Widget* control) {
    if (control == nullptr) return std::nullopt;
    // Left gives +1 in x and up gives +1 in y, matching TurnVelocity's signs.
    if (control == w.arrowLeft.get()) return std::pair{1, 0};
    if (control == w.arrowRight.get()) return std::pair{-1, 0};
    if (control == w.arrowUp.get()) return std::pair{0, 1};
    if (control == w.arrowDown.get()) return std::pair{0, -1};
    return std::nullopt;
}

std::span<const platform::MenuEntry> popupOf(const char* menuName, std::size_t index) {
    const platform::MenuTemplate* menu = platform::findMenuTemplate(menuName);
    // An empty span when the menu template is missing or has fewer popups than the index needs.
    if (menu == nullptr || menu->popups.size() <= index) return {};
    return menu->popups[index].entries;
}

// The menu a button pops up; none for the other controls.
std::optional<std::span<const platform::MenuEntry>> menuOf(const Scene::Widgets& w,
                                                           const Widget* control) {
    if (control == w.file.get()) return popupOf("Orbiline", 0);
    if (control == w.paint.get()) return popupOf("PAINT_POPUP", 0);
    if (control == w.help.get()) return popupOf("Orbiline", 2);
    return std::nullopt;
}

void mouseMoved(Application& app, const Scene::Widgets& w, WidgetPoint point) {
    SceneInputState& input = app.input;
    // While the view is being dragged, only the velocity follows the mouse; the turn tick applies
    // it, and hover and cursor stay as they are.
    if (input.pressed == w.view.get()) {
        input.velocity = DragVelocity(input.dragStart, point, dragThreshold(app));
        return;
    }
    Widget* under = app.scene->widgetList().findAt(app.scene->clientSize(), point);
    // A held button looks pressed only while the mouse is over it.
    if (auto* button = dynamic_cast<PushButton*>(input.pressed)) {
        setLook(app, button, under == button ? PushButton::pressed : PushButton::normal);
        return;
    }
    if (under != input.hover) {
        // The previous highlight is cleared first; the new hover is null for anything that is not
        // a push button.
        setLook(app, std::exchange(input.hover, nullptr), PushButton::normal);
        input.hover = dynamic_cast<PushButton*>(under);
        setLook(app, input.hover, PushButton::highlighted);
    }
    setClassCursor(app, under == w.view.get() ? SceneCursor::sizeAll : SceneCursor::arrow);
}

void buttonDown(Application& app, const Scene::Widgets& w, const platform::MouseEvent& event,
                WidgetPoint point) {
    SceneInputState& input = app.input;
    // Recorded for every press, though only a view drag reads it.
    input.dragStart = point;
    // Null when the press lands on no control; then no branch matches and setLook ignores it.
    input.pressed = app.scene->widgetList().findAt(app.scene->clientSize(), point);
    Widget* pressed = input.pressed;
    if (pressed == w.view.get()) {
        setClassCursor(app, SceneCursor::cross);
        // No capture to take: the window system sends the mouse to the scene while a button
        // is held, wherever the mouse goes.
        app.window->setTimer(turnTimer, turnInterval);
        // The first tick measures its time from the press itself.
        input.lastTick = event.time;
        // The view stays still until the mouse leaves the threshold.
        input.velocity = {};
        setTurning(app, true);
    } else if (const auto menu = menuOf(w, pressed)) {
        input.popup = PendingPopup{*menu, event.screen};
        // The popup is posted rather than run here, so the button is drawn pressed before the
        // menu's own loop starts.
        app.scene->afterNextDraw([&app] { app.window->postApplicationMessage(popupMessage); });
    } else if (const auto step = arrowStep(w, pressed)) {
        StartButtonTurn(app, step->first, step->second);
    } else if (pressed == w.arrowFrontBack.get()) {
        PickHorizontalDirection(app, point);
    } else if (pressed == w.arrowUpHalfDown.get()) {
        PickVerticalDirection(app, point);
    }
    // Every push button is drawn pressed, including menu and arrow buttons.
    setLook(app, dynamic_cast<PushButton*>(pressed), PushButton::pressed);
}

// Ends the press with the mouse over `under`, none when off every control.
void release(Application& app, const Scene::Widgets& w, Widget* under) {
    SceneInputState& input = app.input;
    // Clearing pressed first means a later endLostPress cannot release the same press twice.
    Widget* const pressed = std::exchange(input.pressed, nullptr);
    if (pressed == w.view.get()) {
        setClassCursor(app, under == w.view.get() ? SceneCursor::sizeAll : SceneCursor::arrow);
        // Ending a drag stops the tick, restores full resolution and redraws the scene at that
        // resolution.
        app.window->killTimer(turnTimer);
        setTurning(app, false);
        RefreshScene(app);
        return;
    }
    // The logo acts only when it is released over itself; if the browser cannot be opened, an
    // error box says so.
    if (pressed == w.logo.get() && under == pressed && !OpenMakerSite(app.windowRef())) {
        ErrorBox((std::string("Could not open Web browser to go to ") + makerHost).c_str());
    }
    // Stops either the single step's hold delay or the repeat that followed it.
    if (arrowStep(w, pressed)) StopButtonTurn(app);
    setLook(app, dynamic_cast<PushButton*>(pressed), PushButton::normal);
    // The button that was highlighted before the press need not be the one under the mouse
    // now: it is put back, or two buttons would stay lit.
    if (under != input.hover) setLook(app, std::exchange(input.hover, nullptr), PushButton::normal);
    if (auto* button = dynamic_cast<PushButton*>(under)) {
        input.hover = button;
        setLook(app, button, PushButton::highlighted);
    }
}

void buttonUp(Application& app, const Scene::Widgets& w, WidgetPoint point) {
    release(app, w, app.scene->widgetList().findAt(app.scene->clientSize(), point));
}

// A release can go elsewhere: to a modal dialog opened during the press, or nowhere while the
// window is hidden. Without this the view would go on turning with no button held.
void endLostPress(Application& app, const Scene::Widgets& w) {
    // The press ends with nothing under the mouse, so no button stays highlighted.
    if (app.input.pressed != nullptr) release(app, w, nullptr);
}

void turnTo(Application& app, ViewAngles view) {
    SetViewAngles(app, view);
    RefreshScene(app);
}

PadQuarter quarterOf(const Application& app, const Widget& pad, WidgetPoint point) {
    // The pad's position is taken in scene coordinates for the current client size.
    return padQuarter(pad.windowPosition(app.scene->clientSize()), pad.size(), point);
}

}  // namespace

WidgetPoint scenePoint(ImageSize client, std::int32_t x, std::int32_t y) {
    // Flips y so it grows upwards: in a client 300 high, y = 0 becomes 299 and y = 299 becomes 0.
    return {x, client.height - y - 1};
}

TurnVelocity DragVelocity(WidgetPoint start, WidgetPoint point, platform::PixelSize threshold) {
    // The y difference is negated because scene y grows upwards, while dragging down must turn
    // down.
    return {axisVelocity(point.x - start.x, threshold.width, speedFactor[0]),
            axisVelocity(-(point.y - start.y), threshold.height, speedFactor[1])};
}

ViewAngles ApplyRotation(ViewAngles view, TurnVelocity velocity, std::uint32_t now,
                         std::uint32_t last) {
    // Unsigned subtraction survives a wrapped counter: now 5 and last 0xFFFFFFFB give 10 ms. A 300
    // ms gap is cut to 0.1 s.
    const float dt = std::min(static_cast<float>(now - last) / 1000.0f, longestTick);
    // fmod keeps h within one turn on either side of zero, keeping the sign of the sum.
    const float h = std::fmod(view.h + velocity.x * twoPi * dt, twoPi);
    float v = view.v + velocity.y * twoPi * dt;
    const float limit = radiansOf(90);
    // The limit is enforced only on the side the view is moving towards.
    if (velocity.y < 0 && v < -limit) v = -limit;
    if (velocity.y > 0 && v > limit) v = limit;
    return {h, v};
}

PadQuarter padQuarter(WidgetPoint padBottomLeft, ImageSize padSize, WidgetPoint point) {
    // Offsets are taken from the pad's centre. On a 40×40 pad at (0,0), the point (20,35) gives dx
    // 0 and dy 15, which is top; (5,20) gives dx -15 and dy 0, which is left. Points on the
    // diagonal dx == dy fall into top or left.
    const std::int32_t dx = point.x - padSize.width / 2 - padBottomLeft.x;
    const std::int32_t dy = point.y - padSize.height / 2 - padBottomLeft.y;
    if (dx <= dy) return dx > -dy ? PadQuarter::top : PadQuarter::left;
    return dx > -dy ? PadQuarter::right : PadQuarter::bottom;
}

ViewAngles horizontalPadView(ViewAngles view, PadQuarter quarter) {
    switch (quarter) {
        // A positive h turns left, so the left quarter faces +90° and the bottom quarter faces
        // behind.
        case PadQuarter::top: return {0, view.v};
        case PadQuarter::left: return {radiansOf(90), view.v};
        case PadQuarter::right: return {radiansOf(-90), view.v};
        case PadQuarter::bottom: return {radiansOf(180), view.v};
    }
    return view;
}

ViewAngles verticalPadView(ViewAngles view, PadQuarter quarter) {
    switch (quarter) {
        case PadQuarter::top: return {view.h, radiansOf(90)};
        case PadQuarter::bottom: return {view.h, radiansOf(-90)};
        case PadQuarter::left:
        // The side quarters of the vertical pad level the view.
        case PadQuarter::right: return {view.h, 0};
    }
    // Reached only for a value outside the enum; the view is then left as it was.
    return view;
}

void SceneMouse(Application& app, const platform::MouseEvent& event) {
    const Scene::Widgets* widgets = widgetsOf(app);
    if (widgets == nullptr) return;
    const WidgetPoint point = scenePoint(app.scene->clientSize(), event.x, event.y);
    // A press or release while the other button is held belongs to the press of that one.
    switch (event.action) {
        case MouseAction::move:
            // A move with neither button held ends any press whose release went elsewhere.
            if (!event.leftButton && !event.rightButton) endLostPress(app, *widgets);
            mouseMoved(app, *widgets, point);
            break;
        case MouseAction::leftDown:
            if (!event.rightButton) buttonDown(app, *widgets, event, point);
            break;
        case MouseAction::rightDown:
            if (!event.leftButton) buttonDown(app, *widgets, event, point);
            break;
        case MouseAction::leftUp:
            if (!event.rightButton) buttonUp(app, *widgets, point);
            break;
        case MouseAction::rightUp:
            if (!event.leftButton) buttonUp(app, *widgets, point);
            break;
    }
}

void RotateTick(Application& app, std::uint32_t time) {
    const Scene::Widgets* widgets = widgetsOf(app);
    if (widgets == nullptr) return;
    // A hidden window cannot get the release, so the press is ended here.
    if (!app.window->isShown()) return endLostPress(app, *widgets);
    // At rest, lastTick is not advanced. A later start is still limited by the tenth-of-a-second
    // cap.
    if (app.input.velocity.atRest()) return;
    SetViewAngles(app, ApplyRotation(app.view, app.input.velocity, time, app.input.lastTick));
    app.input.lastTick = time;
    RefreshScene(app);
}

void RepeatStart(Application& app) {
    const Scene::Widgets* widgets = widgetsOf(app);
    if (widgets == nullptr) return;
    // Killing the hold timer makes it fire once. Turning then continues at the velocity
    // StartButtonTurn stored, and the first tick's span is capped.
    app.window->killTimer(holdTimer);
    setTurning(app, true);
    app.scene->RedrawWidget(*widgets->outerBevel);
    app.window->setTimer(turnTimer, turnInterval);
}

void StartButtonTurn(Application& app, int sx, int sy) {
    // One step of 10° per unit of sx and sy, taken right away. The velocity is stored for a
    // possible repeat, and the hold timer decides whether the repeat comes.
    turnTo(app, turnedView(app.view, buttonStep * static_cast<float>(sx),
                           buttonStep * static_cast<float>(sy)));
    app.input.velocity = {repeatSpeed[0] * static_cast<float>(sx),
                          repeatSpeed[1] * static_cast<float>(sy)};
    app.window->setTimer(holdTimer, holdDelay);
}

void StopButtonTurn(Application& app) {
    // Once repeating has started, the tick is stopped and the scene redrawn at full resolution.
    // Before that, only the pending hold delay is cancelled.
    if (app.input.turning) {
        setTurning(app, false);
        app.window->killTimer(turnTimer);
        RefreshScene(app);
    } else {
        app.window->killTimer(holdTimer);
    }
}

void PickHorizontalDirection(Application& app, WidgetPoint point) {
    const Scene::Widgets* widgets = widgetsOf(app);
    if (widgets == nullptr) return;
    turnTo(app, horizontalPadView(app.view, quarterOf(app, *widgets->arrowFrontBack, point)));
}

void PickVerticalDirection(Application& app, WidgetPoint point) {
    const Scene::Widgets* widgets = widgetsOf(app);
    if (widgets == nullptr) return;
    turnTo(app, verticalPadView(app.view, quarterOf(app, *widgets->arrowUpHalfDown, point)));
}

void ShowPendingPopup(Application& app) {
    if (!app.input.popup || widgetsOf(app) == nullptr) return;
    // The popup is taken out before tracking, so a second message finds nothing to show.
    const PendingPopup popup = *std::exchange(app.input.popup, std::nullopt);
    app.window->trackPopupMenu(popup.entries, popup.at);
    // A menu command can destroy the window, in which case nothing more may touch it.
    if (app.window->destroyed()) return;
    // The menu took the release of the button that opened it.
    app.window->postMouse(app.window->mouseNow(MouseAction::leftUp));
}

}  // namespace orbiline
