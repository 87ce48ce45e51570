#include "platform/System.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace orbiline::platform {

std::string executablePath() {
    constexpr std::size_t captionLimit = 127;
    std::error_code error;
    std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error) path = "orbiline";
    if (path.size() > captionLimit) path.resize(captionLimit);
    return path;
}

std::string lastSystemErrorText() {
    const int code = errno;
    return std::strerror(code);
}

std::optional<std::string> environmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

void setEnvironmentVariable(const char* name, const char* value) {
    if (value != nullptr) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

}  // namespace orbiline::platform
