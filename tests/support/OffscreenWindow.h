#pragma once

#include <GL/gl.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "images/Images.h"
#include "platform/OffscreenGL.h"
#include "platform/SceneSurface.h"
#include "support/Pixels.h"

namespace orbiline::testing {

// Fills a rectangle of the current context's framebuffer with one colour, whatever the
// projection.
inline void fillRectangle(int x, int y, int w, int h, Bgr colour) {
    // The scissor box limits glClear to the rectangle, which is why the projection does not matter
    // here.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // Bgr holds blue first, so index 2 is red and index 0 is blue.
    glClearColor(colour[2] / 255.0f, colour[1] / 255.0f, colour[0] / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor test is switched off again so that later clears cover the whole framebuffer.
    glDisable(GL_SCISSOR_TEST);
}

// A window's drawing surface without a display: an off-screen context whose framebuffer stays
// as drawing leaves it, read back on request in the pictures' layout.
class OffscreenWindow {
public:
    explicit OffscreenWindow(ImageSize size)
        : pixels_(size),
          context_(platform::OffscreenGLContext::create(size.width, size.height, nullptr)) {
        // The context is bound to the buffer once, at construction, and makeCurrent only resumes
        // it afterwards.
        context_->makeCurrent(pixels_.pixels, pixels_.stride);
    }

    ImageSize size() const { return pixels_.size(); }
    bool makeCurrent() { return context_->resume(); }
    // The framebuffer as it is now, blue, green, red, bottom-up.
    const RawImage& read() {
        // Each call reads the framebuffer again, so the reference returned shows the latest
        // drawing.
        context_->readBack(pixels_.pixels, pixels_.stride);
        return pixels_;
    }
    // A full read-back happens for every single pixel asked for.
    Bgr pixel(int x, int y) { return pixelAt(read(), x, y); }

private:
    RawImage pixels_;
    std::unique_ptr<platform::OffscreenGLContext> context_;
};

// A scene surface on an off-screen window that records what is asked of the window.
class OffscreenSceneSurface final : public platform::SceneSurface {
public:
    OffscreenSceneSurface(ImageSize client, ImageSize screen)
        : offscreen(client),
          client_{client.width, client.height},
          screen_{screen.width, screen.height} {
        platform::PixelFormatDescriptor format;
        format.flags = platform::PixelFormatDescriptor::doubleBuffer |
                       platform::PixelFormatDescriptor::drawToWindow |
                       platform::PixelFormatDescriptor::supportOpenGL;
        format.colorBits = 24;
        format.redBits = format.greenBits = format.blueBits = 8;
        // The list is public, so a test can change or empty it before the scene picks a format.
        formats.push_back(format);
    }

    std::vector<platform::PixelFormatDescriptor> offeredFormats() const override { return formats; }
    bool makeCurrent() override { return offscreen.makeCurrent(); }
    void doneCurrent() override {}
    platform::PixelSize clientSize() const override { return client_; }
    platform::PixelSize maximumClientSize() const override { return screen_; }
    platform::PixelSize windowSize() const override {
        // The window is the client plus the frame, so a 640 by 480 client with the default 10 by
        // 40 frame gives 650 by 520.
        return {client_.width + frame.width, client_.height + frame.height};
    }
    // The request is only recorded, and clientSize keeps reporting the size given at construction.
    void setWindowSize(platform::PixelSize size) override { windowSizesSet.push_back(size); }
    void setMinimumClientSize(platform::PixelSize) override {}
    // An empty entry stands for the whole window, and a rectangle for part of it.
    void invalidate() override { invalidated.push_back(std::nullopt); }
    void invalidate(const platform::WindowRect& rect) override { invalidated.push_back(rect); }
    void postApplicationMessage(int message) override { posted.push_back(message); }
    // Setting a timer with the same id again replaces its period, and killTimer removes the entry.
    void setTimer(int id, int milliseconds) override { timers[id] = milliseconds; }
    void killTimer(int id) override { timers.erase(id); }
    std::vector<std::uint8_t> readPixels() override {
        const RawImage& shown = offscreen.read();
        return {shown.pixels, shown.pixels + shown.byteCount()};
    }
    void show() override {}
    void setTitle(const std::string&) override {}
    platform::WindowRef window() const override { return this; }

    OffscreenWindow offscreen;
    std::vector<platform::PixelFormatDescriptor> formats;
    ImageSize frame{10, 40};
    std::map<int, int> timers;
    std::vector<int> posted;
    std::vector<std::optional<platform::WindowRect>> invalidated;
    std::vector<platform::PixelSize> windowSizesSet;

private:
    platform::PixelSize client_;
    platform::PixelSize screen_;
};

}  // namespace orbiline::testing
