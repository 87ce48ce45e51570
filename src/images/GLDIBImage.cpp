/*
 * Gives a 24-bit picture an offscreen OpenGL context of its own size. The pixels start white and
 * belong to the image, while the context belongs to glContext_. makeCurrent hands the pixels to
 * the context before drawing, and finishDrawing copies the drawn result back. An image made to
 * share passes its partner's context on, so both use the same GL objects.
 */
#include "images/GLDIBImage.h"

#include "images/PixelFormatChoice.h"
#include "platform/OffscreenGL.h"
#include "shell/ErrorReport.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace orbiline {

namespace {

using platform::PixelFormatDescriptor;

constexpr const char* dibFailure = "GLDIBImage: couldn't create DIB";

// Once per run, at the first making current while run-time debugging is on.
bool versionShown = false;

// errno is set to the cause before the error box is shown, then the same message is thrown.
[[noreturn]] void failDib(int error) {
    errno = error;
    ErrorBox(dibFailure);
    throw GLDIBImageError(dibFailure);
}

// A picture needs at least one pixel, and its rows must be countable.
const ImageSize& dibSize(const ImageSize& size) {
    // This runs in the base-class initializer, so a bad size is rejected before BGRImage works out
    // the stride.
    if (size.width < 1 || size.height < 1 || size.width > widestBgrPicture) failDib(EINVAL);
    return size;
}

PixelFormatDescriptor bitmapFormat() {
    PixelFormatDescriptor wanted;
    wanted.flags = PixelFormatDescriptor::drawToBitmap | PixelFormatDescriptor::supportOpenGL |
                   PixelFormatDescriptor::genericFormat;
    wanted.pixelType = PixelFormatDescriptor::typeRgba;
    wanted.colorBits = 24;
    return wanted;
}

}  // namespace

GLDIBImage::GLDIBImage(const ImageSize& size, const GLDIBImage* shareWith)
    : BGRImage(dibSize(size)) {
    storage_.reset(new (std::nothrow) std::uint8_t[byteCount()]);
    if (storage_ == nullptr) failDib(ENOMEM);
    pixels = storage_.get();
    // Every byte is set to 255, so a new image is white.
    std::memset(pixels, 255, byteCount());

    // Contexts here need no format of their own; a shared one simply follows its partner.
    if (shareWith == nullptr &&
        choosePixelFormat(platform::OffscreenGLContext::offeredFormats(), bitmapFormat()) == 0) {
        throw GLDIBImageError("GLDIBImage: no pixel format can draw into a picture");
    }
    try {
        glContext_ = platform::OffscreenGLContext::create(
            width, height, shareWith != nullptr ? shareWith->glContext_.get() : nullptr);
    } catch (const platform::GLContextError& error) {
        throw GLDIBImageError(std::string("GLDIBImage: ") + error.what());
    }
}

GLDIBImage::~GLDIBImage() {
    // The context is released first, while the pixel storage it may refer to is still alive.
    glContext_.reset();
    pixels = nullptr;
}

bool GLDIBImage::makeCurrent() {
    const bool current = glContext_->makeCurrent(pixels, stride);
    // The version message appears once per run, at the first makeCurrent while run-time debugging
    // is on.
    if (runtimeDebugging() && !versionShown) {
        versionShown = true;
        platform::userInterface().showMessage(
            {nullptr, "OpenGL version",
             "DIB: " + glContext_->vendor() + " " + glContext_->version() + "\n(" +
                 glContext_->renderer() + ")",
             platform::MessageButtons::ok, platform::MessageIcon::none});
    }
    return current;
}

void GLDIBImage::finishDrawing() { glContext_->readBack(pixels, stride); }

}  // namespace orbiline
