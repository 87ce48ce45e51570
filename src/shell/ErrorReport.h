#pragma once

#include "platform/UserInterface.h"

#include <cstddef>
#include <string>

namespace orbiline {

// Shows context, ":\n" and the system's description of the last error (the description alone
// without a context) in at most 259 bytes; a long context is cut so that the description still
// shows. Call it right after the failed call.
platform::MessageResult ErrorBox(const char* context);

// Sends a diagnostic text to the debug-output viewer ("DebugPrint"). Until a viewer has received
// something, a text that finds none is shown in a message box instead; after that it is lost.
[[gnu::format(printf, 1, 2)]] void DebugPrint(const char* format, ...);
void DebugPrint(const std::string& text);

// Run-time debugging: extra warnings and diagnostic texts, switched on and off by the user.
bool runtimeDebugging();
void setRuntimeDebugging(bool on);

// Cuts a text to at most limit bytes, never inside a UTF-8 character.
void cutText(std::string& text, std::size_t limit);

}  // namespace orbiline
