#pragma once

#include "view/ViewAngles.h"

#include <string>

namespace orbiline {

class SixImage;

inline constexpr const char* programName = "Orbiline";
inline constexpr double programVersion = 1.03;
// Titles and formatted messages have room for this many bytes.
inline constexpr std::size_t textBufferSize = 1024;

// "sky *  [h=90° v=0°] - Orbiline by Kavrel": the document's title ("Untitled" without one), a
// star when it has unsaved changes, and the view as the title shows it (turning right counts up).
std::string FormatTitle(const SixImage* document, ViewAngles view);

}  // namespace orbiline
