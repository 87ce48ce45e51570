#pragma once

#include "platform/UserInterface.h"
#include "support/FakeDialogs.h"
#include "support/TestFiles.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbiline::testing {

// What the user does in one file dialog.
struct FileDialogAnswer {
    std::optional<platform::FileDialogChoice> choice;  // none: cancelled
    // Played in the panel of a Save dialog before the choice; the panel follows the choice's
    // filter before the dialog closes, as it would when the user picked that filter.
    std::function<void(FakeFilePanel&)> panel;

    static FileDialogAnswer choose(std::string path, int filter, std::function<void(FakeFilePanel&)> panel = {}) {
        return {platform::FileDialogChoice{std::move(path), filter}, std::move(panel)};
    }
    static FileDialogAnswer cancel(std::function<void(FakeFilePanel&)> panel = {}) {
        return {std::nullopt, std::move(panel)};
    }
};

// Records every message box, dialog and file dialog and answers from scripts: message boxes with
// OK, file dialogs with Cancel and dialogs with -1 (not shown) when their script runs out.
class ScriptedUserInterface final : public platform::UserInterface {
public:
    ScriptedUserInterface();
    ~ScriptedUserInterface() override;
    ScriptedUserInterface(const ScriptedUserInterface&) = delete;
    ScriptedUserInterface& operator=(const ScriptedUserInterface&) = delete;

    platform::MessageResult showMessage(const platform::MessageBoxRequest& request) override;
    platform::WindowRef activeWindow() const override { return active; }
    void beginWaitCursor() override;
    void endWaitCursor() override;
    // The dialog opens (initDialog), then the next dialog script plays the user's part; the
    // result is what the procedure gave endDialog, -1 when it never closed the dialog.
    int runDialog(const platform::DialogTemplate& dialog, platform::DialogProcedure& procedure,
                  platform::WindowRef owner) override;
    std::optional<platform::FileDialogChoice> chooseFileToOpen(
        const platform::FileDialogRequest& request) override;
    std::optional<platform::FileDialogChoice> chooseFileToSave(const platform::FileDialogRequest& request,
                                                               const platform::DialogTemplate* panel,
                                                               platform::FileDialogPanel* hook) override;
    // Answered from folderAnswers, cancelled when they run out.
    std::optional<std::string> chooseFolder(platform::WindowRef owner, const std::string& title,
                                            const std::string& start) override;
    bool openAddress(const std::string& address) override {
        openedAddresses.push_back(address);
        return addressesOpen;
    }

    std::vector<platform::MessageBoxRequest> shown;
    std::vector<platform::MessageResult> answers;

    std::deque<std::function<void(FakeDialogWindow&)>> dialogScripts;
    std::deque<FileDialogAnswer> openAnswers;
    std::deque<FileDialogAnswer> saveAnswers;
    std::vector<platform::FileDialogRequest> openRequests;
    std::vector<platform::FileDialogRequest> saveRequests;
    struct FolderRequest {
        platform::WindowRef owner;
        std::string title;
        std::string start;
    };
    std::deque<std::optional<std::string>> folderAnswers;
    std::vector<FolderRequest> folderRequests;
    // Every dialog and file dialog panel shown, in order, as the user left it.
    std::vector<std::unique_ptr<FakeDialogWindow>> dialogs;
    std::vector<platform::WindowRef> dialogOwners;

    std::vector<std::string> openedAddresses;
    bool addressesOpen = true;

    platform::WindowRef active = nullptr;
    int waitCursorDepth = 0;
    int waitCursorsShown = 0;

private:
    platform::UserInterface* previous_;
};

// Sets an environment variable (removes it for a null value) and restores it at the end.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};

// XDG_RUNTIME_DIR set to a fresh folder for the test, so that it never meets a real editor,
// viewer or another test.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() : variable_("XDG_RUNTIME_DIR", base_.path().c_str()) {
        // As a session's runtime folder is: Qt refuses one that others may enter.
        std::filesystem::permissions(base_.path(), std::filesystem::perms::owner_all);
    }

    const std::filesystem::path& base() const { return base_.path(); }
    // Where the program keeps its channel, lock and sockets.
    std::filesystem::path orbilineFolder() const { return base_.path() / "orbiline"; }

private:
    TemporaryFolder base_;
    ScopedVariable variable_;
};

}  // namespace orbiline::testing
