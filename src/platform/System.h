#pragma once

#include <optional>
#include <string>

namespace orbiline::platform {

// The running program's own file, cut to 127 bytes as message box captions have always been.
std::string executablePath();

// The system's description of the calling thread's last error (errno).
std::string lastSystemErrorText();

// The process's environment; a variable that is not set reads as nothing.
std::optional<std::string> environmentVariable(const char* name);
// Sets a variable, or removes it when value is null.
void setEnvironmentVariable(const char* name, const char* value);

}  // namespace orbiline::platform
