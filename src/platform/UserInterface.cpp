/*
 * Holds the process-wide UserInterface pointer, which starts at a console service that can print
 * but cannot show dialogs. installUserInterface swaps the pointer, and WaitCursor and
 * showProgramMessage call whichever service is current at the time of each call.
 */
#include "platform/UserInterface.h"

#include "platform/System.h"

#include <cstdio>

namespace orbiline::platform {

namespace {

ConsoleUserInterface consoleService;
// The static console object means the pointer is never null.
UserInterface* currentService = &consoleService;

// The answer the console gives: yes for the yes/no kinds, ok for the rest.
MessageResult firstButton(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::yesNo:
    case MessageButtons::yesNoCancel: return MessageResult::yes;
    case MessageButtons::ok:
    case MessageButtons::okCancel: break;
    }
    return MessageResult::ok;
}

}  // namespace

MessageResult ConsoleUserInterface::showMessage(const MessageBoxRequest& request) {
    // Only the text is printed; the caption, owner and icon are not used.
    std::fprintf(stderr, "%s\n", request.text.c_str());
    std::fflush(stderr);
    return firstButton(request.buttons);
}

UserInterface& userInterface() { return *currentService; }

UserInterface* installUserInterface(UserInterface* service) {
    UserInterface* previous = currentService;
    // Returning the previous service lets a caller put it back later.
    currentService = service != nullptr ? service : &consoleService;
    return previous;
}

// Begin and end each go to the service current at that moment, so installing another service in
// between sends the end call to the new one.
WaitCursor::WaitCursor() { userInterface().beginWaitCursor(); }
WaitCursor::~WaitCursor() { userInterface().endWaitCursor(); }

MessageResult showProgramMessage(const std::string& text) {
    UserInterface& service = userInterface();
    // The caption is the executable path from executablePath().
    return service.showMessage({service.activeWindow(), executablePath(), text, MessageButtons::ok,
                                MessageIcon::none});
}

}  // namespace orbiline::platform
