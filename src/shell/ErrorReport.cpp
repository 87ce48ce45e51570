#include "shell/ErrorReport.h"

#include "platform/System.h"

#include <string>

namespace orbiline {

namespace {

constexpr std::size_t textLimit = 259;
bool debuggingOn = false;

}  // namespace

platform::MessageResult ErrorBox(const char* context) {
    const std::string systemText = platform::lastSystemErrorText();
    std::string text = context != nullptr ? std::string(context) + ":\n" + systemText : systemText;
    if (text.size() > textLimit) text.resize(textLimit);
    return platform::showProgramMessage(text);
}

bool runtimeDebugging() { return debuggingOn; }
void setRuntimeDebugging(bool on) { debuggingOn = on; }

}  // namespace orbiline
