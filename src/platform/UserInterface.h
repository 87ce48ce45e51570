#pragma once

#include <cstdint>
#include <string>

namespace orbiline::platform {

// A window of the user interface, as an opaque identity; null is "no window".
using WindowRef = const void*;

enum class MessageButtons { ok, okCancel, yesNo, yesNoCancel };
enum class MessageIcon { none, information, exclamation, question, error };
enum class MessageResult { ok, cancel, yes, no };

struct MessageBoxRequest {
    WindowRef owner = nullptr;
    std::string caption;
    std::string text;
    MessageButtons buttons = MessageButtons::ok;
    MessageIcon icon = MessageIcon::none;
};

// The services of the user interface that code outside the window layer calls on.
class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual MessageResult showMessage(const MessageBoxRequest& request) = 0;
    virtual WindowRef activeWindow() const { return nullptr; }
    virtual void beginWaitCursor() {}
    virtual void endWaitCursor() {}
};

// Shows the wait cursor for its lifetime, restoring the previous one also when an exception passes.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Writes each message to standard error and answers as if the first button were pressed.
class ConsoleUserInterface final : public UserInterface {
public:
    MessageResult showMessage(const MessageBoxRequest& request) override;
};

// The process-wide service; the console one until another is installed.
UserInterface& userInterface();
// Installs a service (null restores the console one) and returns the previous one.
UserInterface* installUserInterface(UserInterface* service);

// A message box owned by the active window, captioned with the executable's path, OK only.
MessageResult showProgramMessage(const std::string& text);

}  // namespace orbiline::platform
