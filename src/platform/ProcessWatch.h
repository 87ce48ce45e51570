#pragma once

#include "platform/Descriptor.h"
#include "platform/Wait.h"

#include <cstdint>
#include <optional>

namespace orbiline::platform {

// Notices the end of another process, which need not be a child of this one.
class ProcessWatch {
public:
    // A process that has ended and is gone already is watched as ended. None for the ids 0 and
    // out of range, and when the process cannot be watched.
    static std::optional<ProcessWatch> open(std::uint32_t processId);

    std::uint32_t processId() const { return processId_; }
    bool ended() const { return isSignalled(waitHandle()); }
    WaitHandle waitHandle() const { return {descriptor_.get()}; }

private:
    ProcessWatch(Descriptor descriptor, std::uint32_t processId)
        : descriptor_(std::move(descriptor)), processId_(processId) {}

    Descriptor descriptor_;
    std::uint32_t processId_;
};

std::uint32_t currentProcessId();
// The process that started this one: for a plug-in, the program that runs it.
std::uint32_t parentProcessId();

}  // namespace orbiline::platform
