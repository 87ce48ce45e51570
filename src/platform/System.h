#pragma once

#include <cstdint>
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

// Milliseconds of the monotonic clock, which X and Wayland also stamp input with. It wraps
// every 49.7 days: compare two counts only by their unsigned difference.
std::uint32_t tickCount();

}  // namespace orbiline::platform
