#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/PixelFormat.h"
#include "platform/UserInterface.h"
#include "platform/Wait.h"

namespace orbiline::platform {

// A width and height in pixels.
struct PixelSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// A rectangle of the client area in window terms: y grows downwards from the top edge.
struct WindowRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// Keys by the editor's own codes (those of its accelerator table).
namespace keys {
constexpr int enter = 0x0D;
constexpr int home = 0x24;
constexpr int left = 0x25;
constexpr int up = 0x26;
constexpr int right = 0x27;
constexpr int down = 0x28;
}  // namespace keys

struct KeyEvent {
    int key = 0;  // a code of `keys`, an upper-case letter or digit
    bool shift = false;
    bool control = false;
};

enum class MouseAction { move, leftDown, leftUp, rightDown, rightUp };

// A point of the whole screen in pixels, from its top-left corner.
struct ScreenPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct MouseEvent {
    MouseAction action = MouseAction::move;
    std::int32_t x = 0;  // client area, from the left
    std::int32_t y = 0;  // client area, from the top
    bool shift = false;
    bool control = false;
    bool leftButton = false;  // held after the event
    bool rightButton = false;
    std::uint32_t time = 0;  // when it happened, in milliseconds; wraps (see tickCount)
    ScreenPoint screen;
};

// The mouse cursors of the scene: the arrow, the four-headed arrow and the cross.
enum class SceneCursor { arrow, sizeAll, cross };

class SceneSurface;

// The portable side of an OpenGL window: everything that happens to the window comes here.
class SceneSurfaceClient {
public:
    virtual ~SceneSurfaceClient() = default;
    // The window's context exists and is current. False: the window cannot be used.
    virtual bool surfaceCreated(SceneSurface& surface) = 0;
    // The client area changed size; the context is current.
    virtual void surfaceResized(PixelSize client) = 0;
    // Draw; the context is current and the window's pixels are those the last paint left,
    // unless it was resized since. What is drawn is shown afterwards.
    virtual void surfacePaint() = 0;
    // The context is current and goes away afterwards.
    virtual void surfaceDestroyed() = 0;
    virtual void keyDown(const KeyEvent&) {}
    virtual void mouse(const MouseEvent&) {}
    virtual void timer(int) {}
    virtual void applicationMessage(int) {}
};

// An OpenGL (compatibility profile) drawing surface filling a window's client area.
class SceneSurface {
public:
    virtual ~SceneSurface() = default;

    // The formats the window can be drawn with; the window's own one, once it is created.
    virtual std::vector<PixelFormatDescriptor> offeredFormats() const = 0;
    // Whether the display needs a palette; never on this platform.
    virtual bool needsPalette() const { return false; }
    virtual bool makeCurrent() = 0;
    virtual void doneCurrent() = 0;

    virtual PixelSize clientSize() const = 0;
    // The largest client area the screen gives a window.
    virtual PixelSize maximumClientSize() const = 0;
    // The size of the whole window the surface lies in, and a change of it keeping its place.
    virtual PixelSize windowSize() const = 0;
    virtual void setWindowSize(PixelSize size) = 0;
    virtual void setMinimumClientSize(PixelSize size) = 0;

    // Asks for a paint of the whole client area, or of a part; nothing is erased.
    virtual void invalidate() = 0;
    virtual void invalidate(const WindowRect& rect) = 0;
    // Queues an application message, delivered after what is queued already.
    virtual void postApplicationMessage(int message) = 0;
    // A repeating timer; a timer of the same id is replaced.
    virtual void setTimer(int id, int milliseconds) = 0;
    virtual void killTimer(int id) = 0;

    // The pixels shown now, read without painting: blue, green, red, rows bottom-up, each
    // padded to a multiple of 4 bytes.
    virtual std::vector<std::uint8_t> readPixels() = 0;

    virtual void show() = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual WindowRef window() const = 0;
};

// A new top-level window with a scene surface; needs a running GuiApplication.
std::unique_ptr<SceneSurface> createSceneSurface(SceneSurfaceClient& client);

// The process's graphical user interface: windows can exist while it does. While it lives, its
// user-interface service (message boxes, dialogs, file dialogs, cursors) is the installed one.
class GuiApplication {
public:
    // Null when there is no display to show windows on.
    static std::unique_ptr<GuiApplication> open(int& argc, char** argv);
    virtual ~GuiApplication() = default;
    // Runs until quit() or the last window closes; gives the exit code.
    virtual int run() = 0;
    virtual void quit(int code) = 0;
    // One pass over the queued events, without waiting.
    virtual void processEvents() = 0;
    // For the plug-in channel's long waits: blocks in the event dispatcher with the wait's
    // descriptors watched, so that input, timers and the channel each end the wait.
    virtual WindowInput& windowInput() = 0;
};

}  // namespace orbiline::platform
