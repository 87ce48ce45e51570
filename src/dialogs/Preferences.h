#pragma once

#include "platform/UserInterface.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orbiline {

// The controls of the "PREFSDIALOG" template.
namespace preferences_dialog {
constexpr int paintProgramId = 1047;
constexpr int pluginFolderId = 1048;
constexpr int rotationId = 1049;
constexpr int browseProgramId = 1050;
constexpr int browseFolderId = 1051;
constexpr int okButtonId = 1045;
constexpr int cancelButtonId = 1046;
}  // namespace preferences_dialog

// The plug-ins, in the order they are copied.
inline constexpr std::array<std::string_view, 5> pluginFiles = {
    "OrbilineActivate.8bf", "OrbilineLeft.8bf", "OrbilineRight.8bf", "OrbilineUp.8bf", "OrbilineDown.8bf"};

inline constexpr std::string_view installLogNotice =
    "Notice: Orbiline Install.log file could not be opened.\n"
    "Plugin files will not be removed when Orbiline is uninstalled.";

// The "Orbiline Preferences" dialog: the paint program, the plug-in folder and the rotation step.
// Nothing is stored before OK, and then only what changed (and a valid rotation step).
void ShowPreferences(platform::WindowRef owner);

// Copies the five plug-ins from the source folder into the target folder, logging what it made
// in "Install.log" in the installation folder; reports its own failures. "PluginPath" becomes
// the target once every plug-in is there. A plug-in file is never left half-written: each is
// copied beside its final name and then renamed over it.
void InstallPlugins(const std::string& source, const std::string& target);

// The rotation step typed into the dialog, whole degrees; none when it is not a number
// strictly between 5 and 180.
std::optional<std::uint32_t> readRotationStep(std::string_view text);

// The stored rotation step ("shiftAmount") in whole degrees, 45 when missing. The settings store
// keeps numbers as 32 bits; a step set by hand below zero reads as negative.
std::int32_t storedRotationStep();

}  // namespace orbiline
