#pragma once

#include "images/IoException.h"

#include <functional>
#include <optional>
#include <string>

namespace orbiline::testing {

// The kind of the ioException the action throws, or nothing.
inline std::optional<IoErrorKind> failureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ioException& error) {
        return error.kind();
    }
    return std::nullopt;
}

// The message of the ioException the action throws, or "no error".
inline std::string failureMessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ioException& error) {
        return error.message();
    }
    return "no error";
}

}  // namespace orbiline::testing
