#pragma once

#include "platform/UserInterface.h"

#include <string>

namespace orbiline {

// The "Orbiline Preferences" dialog: the paint program, the plug-in folder and the rotation step.
void ShowPreferences(platform::WindowRef owner);

// Copies the five plug-ins from the source folder into the target folder, logging what it made
// in "Install.log"; reports its own failures.
void InstallPlugins(const std::string& source, const std::string& target);

}  // namespace orbiline
