#pragma once

#include "platform/UserInterface.h"

namespace orbiline {

// Shows context, ":\n" and the system's description of the last error (the description alone
// without a context), cut to 259 bytes. Call it right after the failed call.
platform::MessageResult ErrorBox(const char* context);

// Run-time debugging: extra warnings and diagnostic texts, switched on and off by the user.
bool runtimeDebugging();
void setRuntimeDebugging(bool on);

}  // namespace orbiline
