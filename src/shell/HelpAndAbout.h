#pragma once

#include "platform/UserInterface.h"

#include <optional>
#include <string>

namespace orbiline {

inline constexpr const char* manualPage = "/index.html";
inline constexpr const char* makerPage = "Kavrel.html";
inline constexpr const char* manualAddress = "https://kavrel.example/Orbiline/UserManual";
inline constexpr const char* makerAddress = "https://kavrel.example/";
inline constexpr const char* makerHost = "kavrel.example";
inline constexpr const char* supportAddress = "mailto:orbiline@kavrel.example";

// Opens the local copy of a page ("DocPath" followed by the page) when it exists and is not
// empty, else the address. True when something was opened.
bool OpenHelpPage(platform::WindowRef window, const std::optional<std::string>& localPage,
                  const std::string& address);
// The manual; says so when it cannot be opened.
void Help(platform::WindowRef window);
// The About box; its mail button writes to the maker.
void About(platform::WindowRef window);
// The maker's web site, from the logo; false when nothing opened it.
bool OpenMakerSite(platform::WindowRef window);

}  // namespace orbiline
