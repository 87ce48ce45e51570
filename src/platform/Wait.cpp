/*
 * Waits on descriptors with poll, where a readable descriptor counts as a signalled handle.
 * waitForFirst first polls the handles alone for a limited time. It then leaves the blocking to
 * WindowInput and polls once more with no wait, to learn whether a handle or window input ended
 * the wait. waitForAny and isSignalled are single polls with an optional limit.
 */
#include "platform/Wait.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <vector>

namespace orbiline::platform {

namespace {

// -1: the poll failed; handles.size(): nothing signalled; otherwise the first signalled handle.
std::ptrdiff_t pollFirst(std::span<const WaitHandle> handles, int timeoutMilliseconds) {
    std::vector<pollfd> polled(handles.size());
    std::transform(handles.begin(), handles.end(), polled.begin(), [](WaitHandle handle) {
        // Any non-zero revents counts later, so hang-up and error events also wake the wait.
        return pollfd{handle.descriptor, POLLIN, 0};
    });
    // A signal handled meanwhile is no failure of the wait, nor does it start the time again.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    int timeout = timeoutMilliseconds;
    int ready = 0;
    while ((ready = ::poll(polled.data(), polled.size(), timeout)) < 0 && errno == EINTR) {
        // A timeout of 0 or -1 (no limit) is retried as it is, with nothing to recompute.
        if (timeoutMilliseconds <= 0) continue;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        // Recomputes the time left, rounded up so the wait never ends early. For example, 500 ms
        // interrupted after 180 ms polls again for 320.
        timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    if (ready < 0) return -1;
    const auto first = std::find_if(polled.begin(), polled.end(),
                                    [](const pollfd& entry) { return entry.revents != 0; });
    // When no entry has events, this equals the handle count.
    return first - polled.begin();
}

int pollTimeout(std::optional<std::chrono::milliseconds> limit) {
    if (!limit) return -1;
    // No limit becomes -1 for poll. Negative limits become 0, and large ones are capped at 2^30 so
    // they fit an int.
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(limit->count(), 0, 1 << 30));
}

WaitResult resultOf(std::ptrdiff_t polled, std::size_t count, WaitOutcome nothingSignalled) {
    if (polled < 0) return {WaitOutcome::failed, 0};
    const auto index = static_cast<std::size_t>(polled);
    if (index == count) return {nothingSignalled, 0};
    return {WaitOutcome::signalled, index};
}

}  // namespace

WaitResult waitForFirst(std::span<const WaitHandle> handles, std::chrono::milliseconds alone,
                        WindowInput* input) {
    const std::ptrdiff_t early = pollFirst(handles, pollTimeout(alone));
    // A handle signalled already, or a failed poll, ends the wait here.
    if (early != static_cast<std::ptrdiff_t>(handles.size()))
        return resultOf(early, handles.size(), WaitOutcome::failed);
    if (input == nullptr) {
        // With no handles and no input, an unlimited poll could never return, so this reports
        // failure.
        if (handles.empty()) return {WaitOutcome::failed, 0};
        return resultOf(pollFirst(handles, -1), handles.size(), WaitOutcome::failed);
    }
    input->waitWithInput(handles);
    // If no handle is signalled after waitWithInput returns, it was window input that ended the
    // wait.
    return resultOf(pollFirst(handles, 0), handles.size(), WaitOutcome::windowInput);
}

bool waitForAny(std::span<const WaitHandle> handles,
                std::optional<std::chrono::milliseconds> limit) {
    const std::ptrdiff_t polled = pollFirst(handles, pollTimeout(limit));
    // Both a failed poll and a limit that passed give false.
    return polled >= 0 && static_cast<std::size_t>(polled) < handles.size();
}

bool isSignalled(WaitHandle handle) {
    return waitForAny(std::span<const WaitHandle>(&handle, 1), std::chrono::milliseconds(0));
}

}  // namespace orbiline::platform
