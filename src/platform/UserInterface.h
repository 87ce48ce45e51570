#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ResourceTemplates.h"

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

enum class ControlNotification { clicked, textChanged, lostFocus };

// A dialog on the screen, built from its template, as its procedure sees it. Controls are named
// by their template ids; an id the dialog does not have is ignored (reads give empty or 0).
class DialogWindow {
public:
    virtual ~DialogWindow() = default;
    // The dialog itself, as the owner of what it opens.
    virtual WindowRef window() const = 0;
    virtual void setItemText(int id, std::string_view text) = 0;
    virtual std::string itemText(int id) const = 0;
    virtual void enableItem(int id, bool enabled) = 0;
    virtual bool isItemEnabled(int id) const = 0;
    virtual void setChecked(int id, bool checked) = 0;
    virtual bool isChecked(int id) const = 0;
    virtual void setTrackbarRange(int id, int minimum, int maximum, int lineSize, int pageSize) = 0;
    virtual void setTrackbarPosition(int id, int position) = 0;
    virtual int trackbarPosition(int id) const = 0;
    // The dialog's font with another weight (100 to 900, 400 normal) and height scale.
    virtual void setItemFont(int id, int weight, double heightScale) = 0;
    virtual void setFocus(int id) = 0;
    // Closes a modal dialog; runDialog returns the result.
    virtual void endDialog(int result) = 0;
};

// What a dialog does: its controls report here. The dialog stays open until endDialog.
class DialogProcedure {
public:
    virtual ~DialogProcedure() = default;
    virtual void initDialog(DialogWindow&) {}
    // Clicks of buttons and check boxes, edit changes and focus losses. Esc and the close box
    // arrive as a click of cancelId, Enter as a click of the default button.
    virtual void command(DialogWindow&, int /*id*/, ControlNotification) {}
    // The user moved a trackbar (not a call of setTrackbarPosition).
    virtual void trackbarMoved(DialogWindow&, int /*id*/, int /*position*/) {}
};

// A filter of a file dialog: "*ft.pcx;*ft.tga" lists the names that end in either tail.
struct FileFilter {
    std::string description;
    std::string pattern;
};

struct FileDialogRequest {
    WindowRef owner = nullptr;
    std::string title;  // empty: the dialog's own
    std::vector<FileFilter> filters;
    int filter = 0;  // selected at the start, counted from 0
    std::string folder;
    std::string fileName;  // filled in at the start
    bool mustExist = false;  // open: the chosen file and its folder must exist
};

struct FileDialogChoice {
    std::string path;
    int filter = 0;  // the filter selected when the user chose
};

// The procedure of a panel added below a file dialog's own controls.
class FileDialogPanel : public DialogProcedure {
public:
    // At the start, after initDialog, and whenever the user selects another filter.
    virtual void filterSelected(DialogWindow& /*panel*/, int /*filter*/) {}
};

// The services of the user interface that code outside the window layer calls on. Without a
// window system (the console service) no dialog can be shown: they report cancelled.
class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual MessageResult showMessage(const MessageBoxRequest& request) = 0;
    virtual WindowRef activeWindow() const { return nullptr; }
    virtual void beginWaitCursor() {}
    virtual void endWaitCursor() {}

    // A modal dialog; the result given to endDialog, -1 when it could not be shown.
    virtual int runDialog(const DialogTemplate&, DialogProcedure&, WindowRef /*owner*/) {
        return -1;
    }
    // None when the user cancelled.
    virtual std::optional<FileDialogChoice> chooseFileToOpen(const FileDialogRequest&) {
        return std::nullopt;
    }
    // No question is asked before an existing file is chosen. The panel, when given, lies below
    // the dialog's own controls, built from its template, with the hook as its procedure.
    virtual std::optional<FileDialogChoice> chooseFileToSave(const FileDialogRequest&,
                                                             const DialogTemplate* /*panel*/,
                                                             FileDialogPanel* /*hook*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> chooseFolder(WindowRef /*owner*/, const std::string& /*title*/,
                                                    const std::string& /*start*/) {
        return std::nullopt;
    }
    // Opens a file, web page or "mailto:" address with the desktop's own handler; false when
    // nothing took it.
    virtual bool openAddress(const std::string& /*address*/) { return false; }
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
