#pragma once

#include "images/IoException.h"

#include <functional>
#include <optional>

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

}  // namespace orbiline::testing
