/*
 * Opens help pages and shows the About box. OpenHelpPage prefers a non-empty local copy under the
 * folder given by the "DocPath" setting and otherwise hands the address to the desktop. Help, the
 * About box's mail button and the maker-site link all go through it.
 */
#include "shell/HelpAndAbout.h"

#include "dialogs/DialogText.h"
#include "dialogs/Settings.h"
#include "platform/ResourceTemplates.h"
#include "shell/ErrorReport.h"
#include "shell/Title.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace orbiline {

namespace {

constexpr int versionLine = 1063;
constexpr int noticeText = 1069;
constexpr int mailButton = 1065;

// Fills the version line with the program name and its version to two decimals. Any command closes
// the dialog with that command's id, so About can tell which button was pressed.
class AboutProcedure final : public platform::DialogProcedure {
public:
    void initDialog(platform::DialogWindow& dialog) override {
        dialog.setItemText(versionLine,
                           std::string(programName) + " " + fixedDecimals(programVersion, 2));
        dialog.setItemFont(noticeText, 300, 0.75);
    }
    void command(platform::DialogWindow& dialog, int id, platform::ControlNotification) override {
        dialog.endDialog(id);
    }
};

}  // namespace

bool OpenHelpPage(platform::WindowRef /*window*/, const std::optional<std::string>& localPage,
                  const std::string& address) {
    std::string folder;
    // Folder and page are joined as plain strings, with no separator added between them.
    if (localPage && ReadSettingString("DocPath", folder, true, true)) {
        const std::string local = folder + *localPage;
        std::error_code error;
        const auto size = std::filesystem::file_size(local, error);
        // An unreadable or empty local file, or one the desktop will not open, falls through to
        // the address.
        if (!error && size > 0 && platform::userInterface().openAddress(local)) return true;
    }
    // The desktop's handler already falls back to its web browser for any address.
    return platform::userInterface().openAddress(address);
}

void Help(platform::WindowRef window) {
    if (!OpenHelpPage(window, manualPage, manualAddress)) ErrorBox("Could not open Orbiline manual.");
}

void About(platform::WindowRef window) {
    const platform::DialogTemplate* dialog = platform::findDialogTemplate("ABOUT");
    if (dialog == nullptr) return;
    AboutProcedure procedure;
    // runDialog returns the id that endDialog was given.
    if (platform::userInterface().runDialog(*dialog, procedure, window) == mailButton) {
        OpenHelpPage(window, std::nullopt, supportAddress);
    }
}

bool OpenMakerSite(platform::WindowRef window) {
    return OpenHelpPage(window, makerPage, makerAddress);
}

}  // namespace orbiline
