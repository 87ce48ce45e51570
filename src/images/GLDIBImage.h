#pragma once

#include "images/Images.h"

#include <memory>
#include <stdexcept>

namespace orbiline {

namespace platform {
class OffscreenGLContext;
}

class GLDIBImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A 24-bit picture with its own OpenGL context that draws into exactly its pixels. Images
// created to share with another share its textures and display lists.
class GLDIBImage final : public BGRImage {
public:
    // White pixels. Throws GLDIBImageError when the drawing context cannot be made.
    GLDIBImage(const ImageSize& size, const GLDIBImage* shareWith);
    ~GLDIBImage() override;

    // Makes this image's context current with its pixels loaded, so OpenGL draws into them.
    bool makeCurrent();
    // Brings what OpenGL drew back into the pixels.
    void finishDrawing();

    platform::OffscreenGLContext& context() { return *glContext_; }

private:
    std::unique_ptr<std::uint8_t[]> storage_;
    std::unique_ptr<platform::OffscreenGLContext> glContext_;
};

}  // namespace orbiline
