#pragma once

#include <string>

namespace orbiline::platform {

// The running program's own file, cut to 127 bytes as message box captions have always been.
std::string executablePath();

// The system's description of the calling thread's last error (errno).
std::string lastSystemErrorText();

}  // namespace orbiline::platform
