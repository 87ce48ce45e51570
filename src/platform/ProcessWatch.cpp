#include "platform/ProcessWatch.h"

#include "platform/ProcessDescriptor.h"

#include <cerrno>
#include <climits>
#include <sys/eventfd.h>
#include <unistd.h>

namespace orbiline::platform {

std::optional<ProcessWatch> ProcessWatch::open(std::uint32_t processId) {
    if (processId == 0 || processId > static_cast<std::uint32_t>(INT_MAX)) return std::nullopt;
    Descriptor descriptor = openProcessDescriptor(static_cast<int>(processId));
    // Its parent has collected it already: it has ended, so the watch is signalled from the start.
    if (!descriptor.valid() && errno == ESRCH) descriptor = Descriptor(::eventfd(1, EFD_CLOEXEC));
    if (!descriptor.valid()) return std::nullopt;
    return ProcessWatch(std::move(descriptor), processId);
}

std::uint32_t currentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

std::uint32_t parentProcessId() { return static_cast<std::uint32_t>(::getppid()); }

}  // namespace orbiline::platform
