/*
 * Runs the Preferences dialog and installs the plug-ins. When the dialog opens, it keeps the
 * PaintApp and PluginPath values in file-scope strings. On OK it compares the edits with those
 * strings and writes only what changed. A changed plug-in folder goes to InstallPlugins, which
 * copies the files from the machine-wide PluginPath and stores the new path itself. The rotation
 * edit is parsed by readRotationStep and stored as "shiftAmount". storedRotationStep reads that
 * value back as signed. InstallPlugins copies pluginFiles in order through copyWhole, logs each
 * step and stops at the first failure.
 */
#include "dialogs/Preferences.h"

#include "dialogs/Settings.h"
#include "platform/ResourceTemplates.h"
#include "shell/ErrorReport.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace orbiline {

namespace {

namespace fs = std::filesystem;
using namespace preferences_dialog;

// The copy error text is cut to this many bytes before it is passed to ErrorBox.
constexpr std::size_t copyErrorLimit = 584;

// "PaintApp" and "PluginPath" as they were when the dialog last opened.
std::string paintAppShown;
// Both strings are set by initDialog and compared by confirm. A value that could not be read is
// kept as empty.
std::string pluginPathShown;

// "/plugins" becomes "/plugins/" and "/plugins/" stays as it is. File names can then be appended
// directly, and two folders compare equal whatever their trailing slash.
std::string withSlash(std::string folder) {
    if (!folder.ends_with('/')) folder += '/';
    return folder;
}

// The edit is cut to settingTextLimit, because a longer stored text would read back as missing.
std::string editText(const platform::DialogWindow& dialog, int id) {
    std::string text = dialog.itemText(id);
    cutText(text, settingTextLimit);
    return text;
}

// Copies beside the final name first, so that the paint program never finds half a plug-in.
std::error_code copyWhole(const fs::path& from, const fs::path& to) {
    // For "/p/OrbilineUp.8bf" the partial file is "/p/.OrbilineUp.8bf.partial". overwrite_existing
    // replaces a partial file left by an earlier run.
    const fs::path partial = to.parent_path() / ("." + to.filename().string() + ".partial");
    std::error_code error;
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(partial, to, error);
    // After a failed copy or rename, the partial file is removed and the first error is returned.
    // An error from the removal itself is ignored.
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
    }
    return error;
}

class PreferencesProcedure final : public platform::DialogProcedure {
public:
    void initDialog(platform::DialogWindow& dialog) override {
        // With report set, a missing value shows missingSettingMessage. The string is cleared so
        // that a miss shows an empty edit.
        if (!ReadSettingString("PaintApp", paintAppShown, true, true)) paintAppShown.clear();
        dialog.setItemText(paintProgramId, paintAppShown);
        if (!ReadSettingString("PluginPath", pluginPathShown, true, true)) pluginPathShown.clear();
        dialog.setItemText(pluginFolderId, pluginPathShown);
        dialog.setItemText(rotationId, std::to_string(storedRotationStep()));
    }

    void command(platform::DialogWindow& dialog, int id, platform::ControlNotification notification) override {
        if (notification != platform::ControlNotification::clicked) return;
        switch (id) {
            case browseProgramId: browseProgram(dialog); break;
            case browseFolderId: browseFolder(dialog); break;
            case okButtonId: confirm(dialog); break;
            // Esc and the close box both arrive as the cancel command: neither stores anything.
            case cancelButtonId:
            case platform::cancelId: dialog.endDialog(cancelButtonId); break;
            default: break;
        }
    }

private:
    static void browseProgram(platform::DialogWindow& dialog) {
        const std::string current = dialog.itemText(paintProgramId);
        platform::FileDialogRequest request;
        request.owner = dialog.window();
        request.title = "Select Paint Program";
        // Programs are told by their permissions here, not by their names.
        request.filters = {{"Executable Files", "*"}, {"All Files", "*"}};
        // The file chooser starts in the folder of whatever path the edit holds now.
        request.folder = fs::path(current).parent_path().string();
        request.fileName = current;
        request.mustExist = true;
        if (const auto choice = platform::userInterface().chooseFileToOpen(request))
            dialog.setItemText(paintProgramId, choice->path);
    }

    static void browseFolder(platform::DialogWindow& dialog) {
        const auto chosen = platform::userInterface().chooseFolder(dialog.window(), "Select Plugin Path",
                                                                    dialog.itemText(pluginFolderId));
        // A cancelled folder chooser leaves the edit unchanged.
        if (chosen) dialog.setItemText(pluginFolderId, *chosen);
    }

    static void confirm(platform::DialogWindow& dialog) {
        const std::string paintApp = editText(dialog, paintProgramId);
        // An unchanged path is not written, so a value that came from the machine-wide file is not
        // copied into the per-user file.
        if (paintApp != paintAppShown) WriteSettingString("PaintApp", paintApp);
        const std::string pluginPath = editText(dialog, pluginFolderId);
        if (pluginPath != pluginPathShown) {
            // The machine-wide value is where the installation put the plug-ins.
            std::string source;
            // The source is read only from the machine-wide file. When it is missing, nothing is
            // copied and PluginPath keeps its old value, because only InstallPlugins writes it
            // here.
            if (ReadSettingString("PluginPath", source, true, false)) InstallPlugins(source, pluginPath);
        }
        // A rotation step that does not parse is dropped without a message, and the dialog still
        // closes.
        if (const auto step = readRotationStep(dialog.itemText(rotationId))) WriteSettingNumber("shiftAmount", *step);
        dialog.endDialog(okButtonId);
    }
};

}  // namespace

std::int32_t storedRotationStep() {
    // The value starts as the table's missing number (45), because ReadSettingNumber leaves it
    // untouched on a miss. With report false a miss shows nothing.
    std::uint32_t degrees = NumberSetting("shiftAmount").missingNumber();
    ReadSettingNumber("shiftAmount", degrees, false, true);
    // The stored bits are read as signed, so 0xFFFFFFFF gives -1.
    return std::bit_cast<std::int32_t>(degrees);
}

std::optional<std::uint32_t> readRotationStep(std::string_view text) {
    // Leading white space is skipped here, because std::from_chars does not skip it.
    while (!text.empty() && std::string_view(" \t\n\v\f\r").find(text.front()) != std::string_view::npos)
        text.remove_prefix(1);
    // std::from_chars rejects a leading '+', so one '+' is dropped. "+-5" keeps its '+' and then
    // fails to parse.
    if (text.starts_with('+') && !text.substr(1).starts_with('-')) text.remove_prefix(1);
    float degrees = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degrees);
    // A failed parse becomes 0, which the range test rejects. Text after the number is ignored, so
    // "45 deg" reads as 45.
    if (error != std::errc() || end == text.data()) degrees = 0;
    // NaN fails both comparisons. The value is truncated after the test, so 5.5 passes and is
    // stored as 5, and 179.9 is stored as 179.
    if (!(degrees > 5 && degrees < 180)) return std::nullopt;
    return static_cast<std::uint32_t>(degrees);
}

void ShowPreferences(platform::WindowRef owner) {
    const platform::DialogTemplate* form = platform::findDialogTemplate("PREFSDIALOG");
    // Without the template, nothing is shown and nothing is stored.
    if (form == nullptr) return;
    PreferencesProcedure procedure;
    platform::userInterface().runDialog(*form, procedure, owner);
}

void InstallPlugins(const std::string& source, const std::string& target) {
    // An empty source or target changes nothing, not even the setting.
    if (source.empty() || target.empty()) return;
    const std::string from = withSlash(source);
    const std::string to = withSlash(target);
    // The same folder, with or without a trailing slash, needs no copies: only the setting is
    // stored.
    if (from == to) {
        WriteSettingString("PluginPath", target);
        return;
    }
    std::string installation;
    // Without OrbilinePath nothing is copied. With report set, the user sees
    // missingSettingMessage.
    if (!ReadSettingString("OrbilinePath", installation, true, true)) return;

    std::ofstream log(withSlash(installation) + "Install.log", std::ios::app);
    // A log that cannot be opened only brings up the notice, and the copies still go ahead.
    if (!log.is_open()) platform::showProgramMessage(std::string(installLogNotice));

    std::error_code made;
    // create_directory returns true only when it makes the folder, so an existing folder is not
    // logged. A folder it could not make shows up as a copy error on the first file.
    if (fs::create_directory(to, from, made) && log.is_open()) log << "Made Dir: " << to << '\n';

    for (const std::string_view name : pluginFiles) {
        const std::string sourceFile = from + std::string(name);
        const std::string targetFile = to + std::string(name);
        // The first failure ends the install: files already copied stay, and PluginPath keeps its
        // old value.
        if (const std::error_code error = copyWhole(sourceFile, targetFile)) {
            std::string context = "Error copying file:\n" + sourceFile + "\n  To:\n" + targetFile;
            cutText(context, copyErrorLimit);
            // errno is set to the copy's error value before ErrorBox is called.
            errno = error.value();
            ErrorBox(context.c_str());
            return;
        }
        // The log is flushed after each file, so it lists every copy made even when a later one
        // fails.
        if (log.is_open()) log << "File Copy: " << targetFile << '\n' << std::flush;
    }
    // This is reached only after all five plug-ins were copied.
    WriteSettingString("PluginPath", target);
}

}  // namespace orbiline
