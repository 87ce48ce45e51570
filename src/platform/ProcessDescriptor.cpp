/*
 * Calls the pidfd system calls directly; a failed open comes back as an invalid Descriptor, and a
 * failed signal is dropped.
 */
#include "platform/ProcessDescriptor.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace orbiline::platform {

Descriptor openProcessDescriptor(int processId) {
    return Descriptor(static_cast<int>(::syscall(SYS_pidfd_open, processId, 0U)));
}

void signalProcess(const Descriptor& process, int signal) {
    ::syscall(SYS_pidfd_send_signal, process.get(), signal, nullptr, 0U);
}

}  // namespace orbiline::platform
