#pragma once

namespace orbiline {

// The text of an OpenGL error code, as OpenGL's utility library words it.
const char* glErrorText(unsigned error);

// While run-time debugging is on, shows each pending error of the current context in a message
// box with that caption, owned by the active window; otherwise leaves them pending.
void reportGLErrors(const char* caption);

}  // namespace orbiline
