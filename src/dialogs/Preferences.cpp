#include "dialogs/Preferences.h"

namespace orbiline {

void ShowPreferences(platform::WindowRef) {}

void InstallPlugins(const std::string&, const std::string&) {}

}  // namespace orbiline
