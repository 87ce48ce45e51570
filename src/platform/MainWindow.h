#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/ResourceTemplates.h"
#include "platform/SceneSurface.h"

namespace orbiline::platform {

// The portable side of the editor's main window: the scene surface's events and those of the
// frame around it.
class MainWindowClient : public SceneSurfaceClient {
public:
    // A menu item or an accelerator. Keys an accelerator took never reach keyDown.
    virtual void command(int /*id*/) {}
    // The close box or the window manager asks to close; the window stays until destroy().
    virtual void closeRequested() {}
    // F1.
    virtual void helpRequested() {}
};

// An icon picture: blue, green, red, alpha, rows bottom-up without padding.
struct IconPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    const std::uint8_t* bgra = nullptr;
};

// A top-level window with a menu bar and a scene surface filling the rest: the surface's client
// area is the scene's, the window size the whole frame's.
class MainWindow : public SceneSurface {
public:
    virtual void enableMenuItem(int command, bool enabled) = 0;
    virtual bool isMenuItemEnabled(int command) const = 0;
    virtual void setIcon(std::span<const IconPicture> sizes) = 0;
    virtual std::string title() const = 0;

    virtual void showNormal() = 0;
    virtual void hide() = 0;
    virtual void minimise() = 0;
    // Shown, raised above the other windows and given the keyboard focus.
    virtual void bringToFront() = 0;
    virtual bool isShown() const = 0;  // on the screen and not minimised
    // The window goes away at once: the client gets surfaceDestroyed and no input afterwards.
    virtual void destroy() = 0;
    virtual bool destroyed() const = 0;

    // The mouse cursor shown over the scene.
    virtual void setCursor(SceneCursor cursor) = 0;
    // How far the mouse may move, on each axis, before a held button drags.
    virtual PixelSize dragThreshold() const = 0;
    // Shows a popup of the entries at a screen point and returns once it has closed. A chosen
    // item reaches the client's command() afterwards, behind the input queued already.
    virtual void trackPopupMenu(std::span<const MenuEntry> entries, ScreenPoint at) = 0;
    // An event of the action where the mouse cursor is now, with the buttons, Shift and Ctrl
    // as they are held now.
    virtual MouseEvent mouseNow(MouseAction action) const = 0;
    // Queues a mouse event for the client, behind the input queued already.
    virtual void postMouse(const MouseEvent& event) = 0;
};

// The menu bar comes from the menu; the accelerators become the window's shortcuts.
std::unique_ptr<MainWindow> createMainWindow(MainWindowClient& client, const MenuTemplate& menu,
                                             const AcceleratorTable& accelerators);

}  // namespace orbiline::platform
