#pragma once

#include <stdexcept>
#include <string>

namespace orbiline::platform {

// A failed system call: what was attempted, and the system's error number and description.
class SystemError : public std::runtime_error {
public:
    // Takes the error number from errno; call it right after the failed call.
    explicit SystemError(const std::string& action);
    SystemError(const std::string& action, int code);

    int code() const { return code_; }
    // The object named in the call does not exist.
    bool notFound() const;

private:
    int code_;
};

}  // namespace orbiline::platform
