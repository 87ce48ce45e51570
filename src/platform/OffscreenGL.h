#pragma once

#include "platform/PixelFormat.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace orbiline::platform {

class GLContextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An OpenGL (compatibility profile) context without any display, drawing into an off-screen
// framebuffer of a fixed size. Contexts created to share with another share its textures and
// display lists.
class OffscreenGLContext {
public:
    // Throws GLContextError when no context can be had.
    static std::unique_ptr<OffscreenGLContext> create(std::int32_t width, std::int32_t height,
                                                      const OffscreenGLContext* shareWith);
    // The formats the off-screen surfaces can be drawn with.
    static std::vector<PixelFormatDescriptor> offeredFormats();

    virtual ~OffscreenGLContext() = default;
    // Makes the context current and loads the framebuffer from pixels laid out blue, green, red,
    // bottom-up rows with the given stride (a multiple of 4, at least 3 × width). The face's
    // framebuffer is bound; every other piece of state is what the context's previous drawing
    // left, so a new context starts with OpenGL's defaults (identity matrices, no texturing,
    // pack and unpack alignment 4) and a viewport covering the face. The colour buffer has no
    // alpha bits: destination alpha reads as 1, as in a 24-bit picture.
    // False when the pixels are not usable or the context cannot be made current.
    virtual bool makeCurrent(const std::uint8_t* pixels, std::int32_t stride) = 0;
    // Makes the context current with its framebuffer as the last drawing left it.
    virtual bool resume() = 0;
    // Finishes drawing and reads the framebuffer back into the same layout. Leaves the context
    // current and its state as it was.
    virtual void readBack(std::uint8_t* pixels, std::int32_t stride) = 0;
    // GL_VENDOR, GL_VERSION and GL_RENDERER of this context.
    virtual std::string vendor() const = 0;
    virtual std::string version() const = 0;
    virtual std::string renderer() const = 0;
};

}  // namespace orbiline::platform
