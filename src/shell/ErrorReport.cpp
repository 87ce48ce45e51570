/*
 * Reports failures to the user and sends diagnostic text to a debug viewer, both through the
 * platform layer. ErrorBox joins a context to the system's text for the last error; DebugPrint
 * formats and sends traces, falling back to a message box until some viewer has received one. Both
 * keep errno as they found it, and their switches are file-level state shared by all callers.
 */
#include "shell/ErrorReport.h"

#include "platform/DebugOutput.h"
#include "platform/System.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace orbiline {

namespace {

constexpr std::size_t textLimit = 259;
constexpr std::string_view separator = ":\n";
bool debuggingOn = false;
bool debugReceiverFound = false;

}  // namespace

platform::MessageResult ErrorBox(const char* context) {
    std::string systemText = platform::lastSystemErrorText();
    // The description is cut first so that the context gets only the room it leaves.
    cutText(systemText, textLimit);
    if (context == nullptr) return platform::showProgramMessage(systemText);
    std::string text = context;
    const std::size_t tail = separator.size() + systemText.size();
    // With a 40-byte description the tail is 42, so the context keeps at most 217 bytes; a
    // description of 257 bytes or more leaves it none.
    cutText(text, tail < textLimit ? textLimit - tail : 0);
    text += separator;
    text += systemText;
    // Still needed when the context got no room: ":\n" plus a 259-byte description is 261 bytes.
    cutText(text, textLimit);
    return platform::showProgramMessage(text);
}

void DebugPrint(const std::string& text) {
    // A trace between a failure and its ErrorBox must not change the error reported.
    const int error = errno;
    std::string sent = text;
    cutText(sent, platform::debugTextLimit);
    if (platform::sendDebugText(sent)) {
        debugReceiverFound = true;
    } else if (!debugReceiverFound) {
        platform::showProgramMessage(text);
    }
    errno = error;
}

void DebugPrint(const char* format, ...) {
    if (format == nullptr) return;
    const int error = errno;
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list again;
    // The first vsnprintf consumes the argument list, so measuring and writing each need their own
    // copy.
    va_copy(again, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        // One byte more than the length leaves room for the terminating NUL, which std::string
        // keeps past size().
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    errno = error;
    DebugPrint(text);
}

bool runtimeDebugging() { return debuggingOn; }
void setRuntimeDebugging(bool on) { debuggingOn = on; }

void cutText(std::string& text, std::size_t limit) {
    if (text.size() <= limit) return;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
}

}  // namespace orbiline
