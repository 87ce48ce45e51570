#pragma once

#include "dialogs/Settings.h"
#include "pcx/Colormap.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orbiline::testing {

// The palette indices a face is written with: its plain mapping for dither 0, else dithered.
inline std::vector<std::uint8_t> faceIndices(const Palette& palette, const BGRImage& face, std::uint32_t dither) {
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(face.width) * static_cast<std::size_t>(face.height));
    if (dither == 0) {
        palette.MapImage(face, indices);
    } else {
        palette.DitherImage(face, indices, dither);
    }
    return indices;
}

// A value as the program would read it (the user's first), none when missing.
inline std::optional<std::string> storedText(TextSetting name) {
    std::string value;
    if (!ReadSettingString(name, value, false, true)) return std::nullopt;
    return value;
}

inline std::optional<std::uint32_t> storedNumber(NumberSetting name) {
    std::uint32_t value = 0;
    if (!ReadSettingNumber(name, value, false, true)) return std::nullopt;
    return value;
}

// Settings files of the test's own, no run-time overrides, and a folder for files.
class PcxSettings {
public:
    PcxSettings() { overridePcxOptions({}); }
    ~PcxSettings() { overridePcxOptions({}); }
    PcxSettings(const PcxSettings&) = delete;
    PcxSettings& operator=(const PcxSettings&) = delete;

    // Replaces the user's settings file.
    void writeUser(const std::string& text) const {
        const std::filesystem::path file = folder.path() / "config/Kavrel/Orbiline.conf";
        std::filesystem::create_directories(file.parent_path());
        writeFileBytes(file.string(), {text.begin(), text.end()});
    }
    bool userFileExists() const { return std::filesystem::exists(folder.path() / "config/Kavrel/Orbiline.conf"); }

    TemporaryFolder folder;

private:
    ScopedVariable configHome_{"XDG_CONFIG_HOME", (folder.path() / "config").c_str()};
    ScopedVariable configDirs_{"XDG_CONFIG_DIRS", (folder.path() / "etc").c_str()};
};

}  // namespace orbiline::testing
