/*
 * Turns OpenGL error codes into readable text and, while run-time debugging is on, empties the
 * current context's error flags into one message box per error, owned by the active window.
 */
#include "view/GLErrors.h"

#include <GL/gl.h>

#include "platform/UserInterface.h"
#include "shell/ErrorReport.h"

namespace orbiline {

const char* glErrorText(unsigned error) {
    switch (error) {
        case GL_NO_ERROR:
            return "no error";
        case GL_INVALID_ENUM:
            return "invalid enumerant";
        case GL_INVALID_VALUE:
            return "invalid value";
        case GL_INVALID_OPERATION:
            return "invalid operation";
        case GL_STACK_OVERFLOW:
            return "stack overflow";
        case GL_STACK_UNDERFLOW:
            return "stack underflow";
        case GL_OUT_OF_MEMORY:
            return "out of memory";
        case 0x0506:
            return "invalid framebuffer operation";
        // Any code not listed here gets this generic text, so the result is never null.
        default:
            return "unknown error";
    }
}

void reportGLErrors(const char* caption) {
    if (!runtimeDebugging()) return;
    // Each glGetError call returns one recorded error and clears it, so the loop ends once all are
    // cleared; several pending errors give several boxes in turn.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        platform::UserInterface& service = platform::userInterface();
        service.showMessage({service.activeWindow(), caption, glErrorText(error),
                             platform::MessageButtons::ok, platform::MessageIcon::exclamation});
    }
}

}  // namespace orbiline
