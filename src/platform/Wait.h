#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>

namespace orbiline::platform {

// Something a wait can wake on: a named event, or the end of a process. It is signalled when its
// descriptor is readable.
struct WaitHandle {
    int descriptor = -1;
};

// Input for the editor's windows, which long waits on the plug-in channel must keep serving.
// The editor's window provides it; waits without one never see window input.
class WindowInput {
public:
    virtual ~WindowInput() = default;
    // Blocks until input for the windows is queued or one of the handles is signalled.
    virtual void waitWithInput(std::span<const WaitHandle> handles) = 0;
};

enum class WaitOutcome { signalled, windowInput, failed };

struct WaitResult {
    WaitOutcome outcome = WaitOutcome::failed;
    std::size_t index = 0;  // of the signalled handle
};

// Waits at most `alone` for the handles only, then for the handles together with window input
// (the handles alone when there is no input) without a time limit. When several handles are
// signalled, the first in the list wins.
WaitResult waitForFirst(std::span<const WaitHandle> handles, std::chrono::milliseconds alone,
                        WindowInput* input);

// Blocks until one of the handles is signalled or the limit passes (no limit when empty).
// True when a handle is signalled.
bool waitForAny(std::span<const WaitHandle> handles,
                std::optional<std::chrono::milliseconds> limit);

// Whether the handle is signalled now.
bool isSignalled(WaitHandle handle);

}  // namespace orbiline::platform
