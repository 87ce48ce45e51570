/*
 * Small process-level helpers: the executable's path, errno text, environment access, an estimate
 * of usable memory from /proc/meminfo, and a 32-bit millisecond tick from the monotonic clock.
 */
#include "platform/System.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace orbiline::platform {

std::string executablePath() {
    constexpr std::size_t captionLimit = 127;
    std::error_code error;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    // When /proc/self/exe cannot be read, the bare name "orbiline" stands in.
    if (error) path = "orbiline";
    if (path.size() > captionLimit) path.resize(captionLimit);
    return path;
}

std::string lastSystemErrorText() {
    // errno is copied before any other call can change it.
    const int code = errno;
    return std::strerror(code);
}

std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    // A variable that is set but empty gives an empty string, not nothing.
    return std::string(value);
}

void setEnvironmentVariable(const char* name, const char* value) {
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

namespace {

// The kilobytes of a "Name:   1234 kB" line of meminfo.
std::optional<std::uint64_t> meminfoKilobytes(std::string_view meminfo, std::string_view name) {
    std::size_t at = 0;
    while (at < meminfo.size()) {
        const std::size_t end = std::min(meminfo.find('\n', at), meminfo.size());
        std::string_view line = meminfo.substr(at, end - at);
        at = end + 1;
        // The name must be followed directly by ':', so "SwapFree" does not match a longer name
        // that begins with it.
        if (!line.starts_with(name) || line.substr(name.size(), 1) != ":") continue;
        line.remove_prefix(name.size() + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        std::uint64_t value = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), value);
        // The unit after the number (" kB") is not read. The first matching line decides: if its
        // value is not a number, the result is nothing, and later lines are not tried.
        if (error != std::errc() || rest == line.data()) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> availableMemoryInMeminfo(std::string_view meminfo) {
    const std::optional<std::uint64_t> available = meminfoKilobytes(meminfo, "MemAvailable");
    if (!available) return std::nullopt;
    const std::uint64_t swapFree = meminfoKilobytes(meminfo, "SwapFree").value_or(0);
    // For example, MemAvailable 2000000 kB with SwapFree 1000000 kB gives 2048000000 + 512000000 =
    // 2560000000 bytes. A missing SwapFree counts as 0.
    return *available * 1024 + swapFree * 1024 / 2;
}

std::optional<std::uint64_t> availableMemoryBytes() {
    std::ifstream file("/proc/meminfo");
    std::ostringstream text;
    text << file.rdbuf();
    // A file that could not be opened leaves the stream failed.
    if (!file) return std::nullopt;
    return availableMemoryInMeminfo(text.str());
}

std::uint32_t tickCount() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                              static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    // Keeping the low 32 bits is what makes the count wrap after 2^32 ms.
    return static_cast<std::uint32_t>(milliseconds);
}

}  // namespace orbiline::platform
