#pragma once

#include "platform/Descriptor.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orbiline::platform {

// How a child process ended.
struct ProcessEnd {
    bool killed = false;  // by a signal, whose number is `status`
    int status = 0;       // the exit status otherwise
    friend bool operator==(const ProcessEnd&, const ProcessEnd&) = default;
};

// A program started by this process, with its arguments as a list so that none is split.
class ChildProcess {
public:
    struct Output {
        std::filesystem::path standardOutput;  // empty: this process's own
        std::filesystem::path standardError;
    };

    // Throws SystemError when the program cannot be started.
    static ChildProcess start(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments, const Output& output = {});

    ChildProcess(ChildProcess&&) noexcept = default;
    ChildProcess& operator=(ChildProcess&&) noexcept = default;
    // Leaves a running child running.
    ~ChildProcess() = default;

    std::uint32_t processId() const { return processId_; }
    // Waits at most `limit` for the end; none while it still runs.
    std::optional<ProcessEnd> waitForEnd(std::chrono::milliseconds limit);
    // Ends the child at once, without giving it a chance to clean up.
    void kill();

private:
    ChildProcess(std::uint32_t processId, Descriptor watch)
        : processId_(processId), watch_(std::move(watch)) {}

    std::uint32_t processId_ = 0;
    Descriptor watch_;
    std::optional<ProcessEnd> end_;
};

}  // namespace orbiline::platform
