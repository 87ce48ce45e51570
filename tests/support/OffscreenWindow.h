#pragma once

#include <memory>

#include "images/Images.h"
#include "platform/OffscreenGL.h"
#include "support/Pixels.h"

namespace orbiline::testing {

// A window's drawing surface without a display: an off-screen context whose framebuffer stays
// as drawing leaves it, read back on request in the pictures' layout.
class OffscreenWindow {
public:
    explicit OffscreenWindow(ImageSize size)
        : pixels_(size),
          context_(platform::OffscreenGLContext::create(size.width, size.height, nullptr)) {
        context_->makeCurrent(pixels_.pixels, pixels_.stride);
    }

    ImageSize size() const { return pixels_.size(); }
    bool makeCurrent() { return context_->resume(); }
    // The framebuffer as it is now, blue, green, red, bottom-up.
    const RawImage& read() {
        context_->readBack(pixels_.pixels, pixels_.stride);
        return pixels_;
    }
    Bgr pixel(int x, int y) { return pixelAt(read(), x, y); }

private:
    RawImage pixels_;
    std::unique_ptr<platform::OffscreenGLContext> context_;
};

}  // namespace orbiline::testing
