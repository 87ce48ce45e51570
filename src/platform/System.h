#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbiline::platform {

// The running program's own file, cut to 127 bytes as message box captions have always been.
std::string executablePath();

// The system's description of the calling thread's last error (errno).
std::string lastSystemErrorText();

// The process's environment; a variable that is not set reads as nothing.
std::optional<std::string> environmentVariable(const char* name);
// Sets a variable, or removes it when value is null.
void setEnvironmentVariable(const char* name, const char* value);

// Bytes that a large allocation can count on: the memory available now plus half the free swap.
// Nothing when the system does not tell.
std::optional<std::uint64_t> availableMemoryBytes();
// The same, from a text in the format of /proc/meminfo.
std::optional<std::uint64_t> availableMemoryInMeminfo(std::string_view meminfo);

// Milliseconds of the monotonic clock, which X and Wayland also stamp input with. It wraps
// every 49.7 days: compare two counts only by their unsigned difference.
std::uint32_t tickCount();

}  // namespace orbiline::platform
