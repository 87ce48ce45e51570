/*
 * Builds the exception text from the action, ": " and strerror of the code, and keeps the code for
 * callers to test.
 */
#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

namespace orbiline::platform {

SystemError::SystemError(const std::string& action) : SystemError(action, errno) {}

SystemError::SystemError(const std::string& action, int code)
    : std::runtime_error(action + ": " + std::strerror(code)), code_(code) {}

bool SystemError::notFound() const { return code_ == ENOENT; }

}  // namespace orbiline::platform
