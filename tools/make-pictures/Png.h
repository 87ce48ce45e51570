#pragma once

#include <filesystem>

namespace pictures {

// Writes a 32-bit Targa picture as a PNG file with its alpha, for the desktop's icon theme, which
// takes no Targa files. Throws orbiline::ioException.
void convertTargaToPng(const std::filesystem::path& targa, const std::filesystem::path& png);

}  // namespace pictures
