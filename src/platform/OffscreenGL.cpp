/*
 * Provides OpenGL contexts that draw without a window, on one process-wide surfaceless EGL display
 * opened on first use. create() makes a compatibility-profile context, optionally sharing with
 * another one, and makes it current under a keeper that later restores the previous context.
 * prepare() then gives the context a framebuffer whose only colour attachment is an RGB8 texture
 * of the requested size. makeCurrent() loads the caller's BGR rows into that texture and binds the
 * framebuffer for drawing; readBack() copies the framebuffer back into the caller's rows.
 * offeredFormats() describes the display's OpenGL configs once, as distinct pixel format
 * descriptors.
 */
#include "platform/OffscreenGL.h"

// This makes the GL headers declare extension entry points such as glGenFramebuffers as functions
// that can be called directly.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace orbiline::platform {

namespace {

std::string eglErrorText(const std::string& what) {
    char code[32];
    // eglGetError reports the latest failed EGL call on this thread, so this must run right after
    // the failing call.
    std::snprintf(code, sizeof code, " (EGL error 0x%04X)", static_cast<unsigned>(eglGetError()));
    return what + code;
}

// Names are compared as whole space-separated tokens, so "EGL_KHR_no_config" does not match
// "EGL_KHR_no_config_context"; a null list counts as empty.
bool hasExtension(const char* list, std::string_view name) {
    std::string_view rest = list != nullptr ? list : "";
    while (!rest.empty()) {
        // For the last token find returns npos, which min turns into the list's length.
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (rest.substr(0, end) == name) return true;
        // end + 1 skips the space; the clamp empties the view after the last token.
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return false;
}

// The one surfaceless display of the process; it is never terminated, as contexts may live
// until the very end.
struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig contextConfig = EGL_NO_CONFIG_KHR;
    std::string failure;
};

Display openDisplay() {
    Display result;
    // With EGL_NO_DISPLAY, the query lists client extensions, among which platform extensions
    // appear.
    if (!hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS),
                      "EGL_MESA_platform_surfaceless")) {
        result.failure = "EGL offers no surfaceless platform";
        return result;
    }
    EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        result.failure = eglErrorText("couldn't get the surfaceless EGL display");
        return result;
    }
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
        result.failure = eglErrorText("couldn't initialise the surfaceless EGL display");
        return result;
    }
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    // Every context here is made current with EGL_NO_SURFACE, which needs this extension.
    if (!hasExtension(extensions, "EGL_KHR_surfaceless_context")) {
        result.failure = "the EGL display cannot make contexts current without a surface";
        return result;
    }
    // With either configless extension, contextConfig stays EGL_NO_CONFIG_KHR and create() passes
    // it as it is; otherwise one config must be chosen.
    if (!hasExtension(extensions, "EGL_KHR_no_config_context") &&
        !hasExtension(extensions, "EGL_MESA_configless_context")) {
        // A surface type of 0 asks for configs that need no surface at all.
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
        EGLint count = 0;
        // Only the first match is used.
        if (eglChooseConfig(display, wanted, &result.contextConfig, 1, &count) != EGL_TRUE ||
            count < 1) {
            result.failure = eglErrorText("the EGL display has no configuration for OpenGL");
            return result;
        }
    }
    // display is set only when every step succeeded, so EGL_NO_DISPLAY together with failure marks
    // the display as unusable.
    result.display = display;
    return result;
}

const Display& display() {
    // The static is built once, thread-safely, on first use; a failed opening is not retried.
    static const Display instance = openDisplay();
    return instance;
}

EGLint configValue(EGLDisplay display, EGLConfig config, EGLint attribute) {
    EGLint value = 0;
    // A failed query reads as 0.
    if (eglGetConfigAttrib(display, config, attribute, &value) != EGL_TRUE) return 0;
    return value;
}

// Values are clamped into 0 to 255, so a negative size becomes 0.
std::uint8_t bits(EGLint value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

std::vector<PixelFormatDescriptor> describeConfigs() {
    std::vector<PixelFormatDescriptor> formats;
    const Display& shared = display();
    if (shared.display == EGL_NO_DISPLAY) return formats;
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLint count = 0;
    // The first call, with no array, only counts the matching configs.
    if (eglChooseConfig(shared.display, wanted, nullptr, 0, &count) != EGL_TRUE || count < 1) {
        return formats;
    }
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    if (eglChooseConfig(shared.display, wanted, configs.data(), count, &count) != EGL_TRUE) {
        return formats;
    }
    // The second call may return fewer configs than it counted.
    configs.resize(static_cast<std::size_t>(count));
    // Config ids give an order that does not depend on EGL's sorting rules.
    std::sort(configs.begin(), configs.end(), [&](EGLConfig a, EGLConfig b) {
        return configValue(shared.display, a, EGL_CONFIG_ID) <
               configValue(shared.display, b, EGL_CONFIG_ID);
    });
    for (EGLConfig config : configs) {
        auto value = [&](EGLint attribute) { return configValue(shared.display, config, attribute); };
        // A descriptor can say nothing of multisampling, luminance or float colour.
        if (value(EGL_SAMPLES) != 0 || value(EGL_COLOR_BUFFER_TYPE) != EGL_RGB_BUFFER) continue;
        if (value(EGL_COLOR_COMPONENT_TYPE_EXT) == EGL_COLOR_COMPONENT_TYPE_FLOAT_EXT) continue;
        PixelFormatDescriptor format;
        format.flags = PixelFormatDescriptor::drawToBitmap | PixelFormatDescriptor::supportOpenGL;
        format.pixelType = PixelFormatDescriptor::typeRgba;
        format.redBits = bits(value(EGL_RED_SIZE));
        format.greenBits = bits(value(EGL_GREEN_SIZE));
        format.blueBits = bits(value(EGL_BLUE_SIZE));
        format.alphaBits = bits(value(EGL_ALPHA_SIZE));
        // Alpha is not included: 8 + 8 + 8 gives 24 colour bits.
        format.colorBits = bits(format.redBits + format.greenBits + format.blueBits);
        format.depthBits = bits(value(EGL_DEPTH_SIZE));
        format.stencilBits = bits(value(EGL_STENCIL_SIZE));
        // Configs that match a kept one in every size are dropped, so each combination is kept
        // only once, from its lowest config id.
        const bool known = std::any_of(formats.begin(), formats.end(), [&](const auto& other) {
            return other.redBits == format.redBits && other.greenBits == format.greenBits &&
                   other.blueBits == format.blueBits && other.alphaBits == format.alphaBits &&
                   other.depthBits == format.depthBits && other.stencilBits == format.stencilBits;
        });
        if (!known) formats.push_back(format);
    }
    return formats;
}

// Puts back whatever EGL context was current when it was made.
class CurrentContextKeeper {
public:
    // When unlessThis was the current context, the keeper later makes no context current instead
    // of putting it back.
    explicit CurrentContextKeeper(EGLContext unlessThis)
        : display_(eglGetCurrentDisplay()),
          context_(eglGetCurrentContext()),
          draw_(eglGetCurrentSurface(EGL_DRAW)),
          read_(eglGetCurrentSurface(EGL_READ)) {
        // That context is created or destroyed around the keeper, so restoring it would bring back
        // one that is about to go or is not ready.
        if (context_ == unlessThis) context_ = EGL_NO_CONTEXT;
    }
    ~CurrentContextKeeper() {
        if (context_ != EGL_NO_CONTEXT) {
            eglMakeCurrent(display_, draw_, read_, context_);
        } else {
            // Releasing the current context uses the shared display, because no display was
            // current to remember.
            eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
    }
    CurrentContextKeeper(const CurrentContextKeeper&) = delete;
    CurrentContextKeeper& operator=(const CurrentContextKeeper&) = delete;

private:
    EGLDisplay display_;
    EGLContext context_;
    EGLSurface draw_;
    EGLSurface read_;
};

// Pixel store and transfer state under which GL_BGR rows of the given stride move unchanged.
void setPlainPixelStore(bool pack, std::int32_t stride) {
    // The first row holds the unpack names, used for uploads, and the second the pack names, used
    // for reads, so one function serves both directions.
    const GLenum names[2][7] = {
        {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS,
         GL_UNPACK_SWAP_BYTES, GL_UNPACK_LSB_FIRST, GL_PIXEL_UNPACK_BUFFER},
        {GL_PACK_ALIGNMENT, GL_PACK_ROW_LENGTH, GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS,
         GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST, GL_PIXEL_PACK_BUFFER}};
    const GLenum* name = names[pack ? 1 : 0];
    // With alignment 4, a row length of stride / 3 pixels rounds up to exactly stride bytes.
    glPixelStorei(name[0], 4);
    // For example, width 5 with stride 16 gives 16 / 3 = 5 pixels, and 15 bytes rounded up to 4
    // gives 16.
    glPixelStorei(name[1], stride / 3);
    glPixelStorei(name[2], 0);
    glPixelStorei(name[3], 0);
    glPixelStorei(name[4], GL_FALSE);
    glPixelStorei(name[5], GL_FALSE);
    // With no pixel buffer bound, the pointer passed to GL is an address in client memory, not an
    // offset.
    glBindBuffer(name[6], 0);
    const GLenum scales[] = {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE};
    const GLenum biases[] = {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS};
    // A scale of 1, a bias of 0 and no colour map let the values pass through unchanged.
    for (GLenum scale : scales) glPixelTransferf(scale, 1.0f);
    for (GLenum bias : biases) glPixelTransferf(bias, 0.0f);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
}

GLuint boundName(GLenum binding) {
    GLint name = 0;
    glGetIntegerv(binding, &name);
    return static_cast<GLuint>(name);
}

std::string glString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    // glGetString can return null, for example when no context is current, so an empty string is
    // used then.
    return text != nullptr ? text : "";
}

class SurfacelessContext final : public OffscreenGLContext {
public:
    SurfacelessContext(EGLContext context, std::int32_t width, std::int32_t height)
        : context_(context), width_(width), height_(height) {}

    ~SurfacelessContext() override {
        const EGLDisplay eglDisplay = display().display;
        {
            // The keeper puts back the context that was current before, or none if this one was,
            // once the deletions are done.
            CurrentContextKeeper keeper(context_);
            // The colour texture belongs to the share group, which may outlive this context.
            if (eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE) {
                glDeleteFramebuffers(1, &framebuffer_);
                glDeleteTextures(1, &colour_);
            }
        }
        // The context is destroyed after the keeper has made another context, or none, current.
        eglDestroyContext(eglDisplay, context_);
    }

    SurfacelessContext(const SurfacelessContext&) = delete;
    SurfacelessContext& operator=(const SurfacelessContext&) = delete;

    // Runs with the new context current.
    void prepare() {
        GLint largest = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        // If this throws, the unique_ptr in create() destroys the context, and glDelete ignores
        // the names that are still 0.
        if (width_ > largest || height_ > largest) {
            throw GLContextError("a face of " + std::to_string(width_) + " x " +
                                 std::to_string(height_) + " exceeds OpenGL's largest surface (" +
                                 std::to_string(largest) + ")");
        }
        glGenTextures(1, &colour_);
        glGenFramebuffers(1, &framebuffer_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        // Without alpha bits, blending with destination alpha behaves as on a 24-bit picture.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width_, height_, 0, GL_BGR, GL_UNSIGNED_BYTE,
                     nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            char code[16];
            std::snprintf(code, sizeof code, "0x%04X", status);
            throw GLContextError("couldn't make a framebuffer of " + std::to_string(width_) + " x " +
                                 std::to_string(height_) + " (status " + code + ")");
        }
        // The viewport covers the whole attachment.
        glViewport(0, 0, width_, height_);
        vendor_ = glString(GL_VENDOR);
        version_ = glString(GL_VERSION);
        renderer_ = glString(GL_RENDERER);
    }

    bool makeCurrent(const std::uint8_t* pixels, std::int32_t stride) override {
        // The caller's picture is uploaded, so drawing starts on it; the framebuffer stays bound
        // afterwards.
        if (!usable(pixels, stride)) return false;
        if (eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) !=
            EGL_TRUE) {
            return false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        // Writing the attachment's texels directly keeps every fragment operation out of it.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPushAttrib(GL_PIXEL_MODE_BIT);
        const GLuint unpackBuffer = boundName(GL_PIXEL_UNPACK_BUFFER_BINDING);
        const GLuint texture = boundName(GL_TEXTURE_BINDING_2D);
        setPlainPixelStore(false, stride);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGR, GL_UNSIGNED_BYTE, pixels);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, unpackBuffer);
        glPopAttrib();
        glPopClientAttrib();
        return true;
    }

    // This makes the context current and binds its framebuffer without loading pixels, so earlier
    // drawing is kept.
    bool resume() override {
        if (eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) !=
            EGL_TRUE) {
            return false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return true;
    }

    void readBack(std::uint8_t* pixels, std::int32_t stride) override {
        if (!usable(pixels, stride)) return;
        // This context stays current afterwards; the one that was current before is not restored.
        if (eglGetCurrentContext() != context_ &&
            eglMakeCurrent(display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) !=
                EGL_TRUE) {
            return;
        }
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPushAttrib(GL_PIXEL_MODE_BIT);
        const GLuint packBuffer = boundName(GL_PIXEL_PACK_BUFFER_BINDING);
        // Only the read framebuffer binding is changed and restored; the draw binding is left
        // alone.
        const GLuint readFramebuffer = boundName(GL_READ_FRAMEBUFFER_BINDING);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        setPlainPixelStore(true, stride);
        glReadPixels(0, 0, width_, height_, GL_BGR, GL_UNSIGNED_BYTE, pixels);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, packBuffer);
        glPopAttrib();
        glPopClientAttrib();
    }

    std::string vendor() const override { return vendor_; }
    std::string version() const override { return version_; }
    std::string renderer() const override { return renderer_; }

    EGLContext eglContext() const { return context_; }

private:
    bool usable(const std::uint8_t* pixels, std::int32_t stride) const {
        // The stride must be a multiple of 4 to match the alignment and give at least 3 bytes per
        // pixel: width 5 passes with 16 and fails with 12, since 12 / 3 = 4.
        return pixels != nullptr && stride % 4 == 0 && stride / 3 >= width_;
    }

    EGLContext context_;
    std::int32_t width_;
    std::int32_t height_;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    std::string vendor_;
    std::string version_;
    std::string renderer_;
};

}  // namespace

std::unique_ptr<OffscreenGLContext> OffscreenGLContext::create(std::int32_t width,
                                                               std::int32_t height,
                                                               const OffscreenGLContext* shareWith) {
    const Display& shared = display();
    // The reason the display failed to open is reported again on every call.
    if (shared.display == EGL_NO_DISPLAY) throw GLContextError(shared.failure);
    if (width < 1 || height < 1) {
        throw GLContextError("a face of " + std::to_string(width) + " x " +
                             std::to_string(height) + " cannot be drawn into");
    }
    // eglBindAPI applies per thread, so it is set on each create.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        throw GLContextError(eglErrorText("EGL cannot draw with OpenGL"));
    }
    const EGLContext sharedContext =
        shareWith != nullptr ? static_cast<const SurfacelessContext*>(shareWith)->eglContext()
                             : EGL_NO_CONTEXT;
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    const EGLContext context =
        eglCreateContext(shared.display, shared.contextConfig, sharedContext, attributes);
    if (context == EGL_NO_CONTEXT) {
        throw GLContextError(eglErrorText("couldn't create an OpenGL context"));
    }
    // The object exists before the context is made current, so an exception from eglMakeCurrent or
    // prepare() still destroys the context through its destructor.
    auto result = std::make_unique<SurfacelessContext>(context, width, height);
    // The keeper is declared after result, so it is destroyed first; create() returns with the
    // caller's previous context current again.
    CurrentContextKeeper keeper(context);
    if (eglMakeCurrent(shared.display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE) {
        throw GLContextError(eglErrorText("couldn't make the new OpenGL context current"));
    }
    result->prepare();
    return result;
}

std::vector<PixelFormatDescriptor> OffscreenGLContext::offeredFormats() {
    // The formats are worked out once per process, and each call returns a copy.
    static const std::vector<PixelFormatDescriptor> formats = describeConfigs();
    return formats;
}

}  // namespace orbiline::platform
