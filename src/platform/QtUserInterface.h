/*
 * Declares the Qt implementation of the user-interface service: message boxes, the active window,
 * a counted wait cursor, template dialogs, file and folder choosers, and opening addresses. The
 * open and save choosers share runFileDialog, told apart by FileDialogMode, and only saving takes
 * a panel and hook.
 */
#pragma once

// The user-interface services on Qt. Internal to the window layer.

#include "platform/UserInterface.h"

class QWidget;

namespace orbiline::platform {

class QtUserInterface final : public UserInterface {
public:
    MessageResult showMessage(const MessageBoxRequest& request) override;
    WindowRef activeWindow() const override;
    void beginWaitCursor() override;
    void endWaitCursor() override;
    int runDialog(const DialogTemplate& form, DialogProcedure& procedure, WindowRef owner) override;
    std::optional<FileDialogChoice> chooseFileToOpen(const FileDialogRequest& request) override;
    std::optional<FileDialogChoice> chooseFileToSave(const FileDialogRequest& request,
                                                     const DialogTemplate* panel,
                                                     FileDialogPanel* hook) override;
    std::optional<std::string> chooseFolder(WindowRef owner, const std::string& title,
                                            const std::string& start) override;
    bool openAddress(const std::string& address) override;

private:
    // Counts wait cursors begun and not yet ended; it never goes below zero.
    int waitCursors_ = 0;
};

enum class FileDialogMode { open, save };

std::optional<FileDialogChoice> runFileDialog(const FileDialogRequest& request, FileDialogMode mode,
                                              const DialogTemplate* panel, FileDialogPanel* hook);

}  // namespace orbiline::platform
