#pragma once

#include "platform/Descriptor.h"

namespace orbiline::platform {

// A descriptor of a process (close-on-exec) that becomes readable when the process ends; invalid
// when there is no such process. The C library's own wrappers are not declared for C++ in every
// version, so these go to the system directly.
Descriptor openProcessDescriptor(int processId);
// Sends a signal through such a descriptor, which cannot reach a new process that took the id.
void signalProcess(const Descriptor& process, int signal);

}  // namespace orbiline::platform
