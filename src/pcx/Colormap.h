#pragma once

#include "pcx/Palette.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orbiline {

// What the PCX faces of a save are written with.
struct PcxOptions {
    std::string colormap;        // ".act" or ".pal" file; empty: the QuakeII palette
    std::uint32_t dither = 160;  // luma ceiling of the dithering, 0 (none) to 255 (every pixel)
    bool resize = true;          // faces other than 256 pixels wide become 256 x 256
};

// Values that take the place of the settings for the rest of the run, without being stored.
struct PcxOptionOverrides {
    std::optional<std::string> colormap;
    std::optional<std::uint32_t> dither;
    std::optional<bool> resize;
};
void overridePcxOptions(PcxOptionOverrides overrides);

// The settings "PCXColormap", "PCXDither" and "PCXResize" (the user's first, missing ones at
// their defaults).
PcxOptions storedPcxOptions();
// The same, or their overrides.
PcxOptions currentPcxOptions();

// The QuakeII palette.
std::unique_ptr<Palette> QuakePalette();

// Colormap files. A ".act" file holds up to 256 red, green, blue triples and nothing else; a
// ".pal" file is a JASC palette: two header words, an entry count (cut to 256) and that many
// triples of decimal numbers, each keeping its low 8 bits. Both give none when they hold no
// entry; a ".pal" file whose count cannot be read gives none, one with fewer triples than its
// count gives black for the entries missing.
std::unique_ptr<Palette> PaletteFromAct(std::span<const std::uint8_t> bytes);
std::unique_ptr<Palette> PaletteFromPal(std::span<const std::uint8_t> bytes);
// The colours alone, as red, green, blue triples (1 to 256 of them), before a palette is built.
std::optional<std::vector<std::uint8_t>> ActColours(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> PalColours(std::span<const std::uint8_t> bytes);

// The palette of a colormap name: by its last four characters exactly ".act" or ".pal" (case
// counts); none when the name is neither or the file cannot be read or used.
std::unique_ptr<Palette> LoadColormap(const std::string& name);

// The palette PCX faces are written with: the colormap of the current options, else the QuakeII
// palette. Built again only when the colormap name changes, so a file changed on disk under the
// same name keeps its old palette.
std::shared_ptr<const Palette> GetCurrentPalette();

}  // namespace orbiline
