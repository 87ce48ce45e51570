#pragma once

#include "dialogs/SettingsFile.h"
#include "platform/SettingsFiles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orbiline {

enum class SettingType { text, number };

struct KnownSetting {
    std::string_view name;
    SettingType type;
    bool setupOnly;                // written by the installation, never by Orbiline
    std::uint32_t missingNumber;   // numbers: what the readers use when the value is missing
};

// Every value that Orbiline reads or writes.
inline constexpr KnownSetting knownSettings[] = {
    {"PaintApp", SettingType::text, false, 0},      // the paint program's executable
    {"PluginPath", SettingType::text, false, 0},    // where the plug-ins are installed
    {"shiftAmount", SettingType::number, false, 45},  // the plug-ins' turn step, whole degrees
    {"OrbilinePath", SettingType::text, true, 0},   // the installation folder
    {"DocPath", SettingType::text, true, 0},        // the local manual
    {"TemplatePath", SettingType::text, true, 0},   // the cube-map templates
    {"DefaultFile", SettingType::text, true, 0},    // the cube map opened at start
    {"LastFolder", SettingType::text, false, 0},    // last folder of the open/save dialogs
    {"LastType", SettingType::number, false, 0xFFFFFFFFu},  // last file type there; -1: none
    {"PCXColormap", SettingType::text, false, 0},   // PCX colormap file; empty: QuakeII palette
    {"PCXDither", SettingType::number, false, 160},  // 0 (none) to 255 (full)
    {"PCXResize", SettingType::number, false, 1},    // 1: PCX faces become 256 x 256
};

// The table's entry of that exact name, or null.
const KnownSetting* findKnownSetting(std::string_view name);

namespace settings_detail {
consteval const KnownSetting& known(std::string_view name, SettingType type) {
    for (const KnownSetting& setting : knownSettings) {
        if (setting.name == name) {
            if (setting.type != type) throw "this value has the other type";
            return setting;
        }
    }
    throw "not a value of the settings table";
}
}  // namespace settings_detail

// A value name checked against the table, with its type, when the program is compiled.
class TextSetting {
public:
    consteval TextSetting(const char* name) : setting_(&settings_detail::known(name, SettingType::text)) {}
    constexpr std::string_view name() const { return setting_->name; }

private:
    const KnownSetting* setting_;
};

class NumberSetting {
public:
    consteval NumberSetting(const char* name) : setting_(&settings_detail::known(name, SettingType::number)) {}
    constexpr std::string_view name() const { return setting_->name; }
    constexpr std::uint32_t missingNumber() const { return setting_->missingNumber; }

private:
    const KnownSetting* setting_;
};

// Texts longer than this read as missing: every caller keeps them in 260-byte path buffers.
inline constexpr std::size_t settingTextLimit = 259;

// The reads look in the per-user file first when userFirst is set, then in the machine-wide one;
// a per-user value hides the machine-wide one, and a value of the other type, a damaged one or
// (for texts) one longer than settingTextLimit counts as missing. A miss with report set shows
// missingSettingMessage. Nothing is cached: every read reads the file.
bool ReadSettingString(TextSetting name, std::string& value, bool report, bool userFirst);
// On a miss, value keeps what the caller put in it.
bool ReadSettingNumber(NumberSetting name, std::uint32_t& value, bool report, bool userFirst);

// Writes go to the per-user file alone, replacing it at once and keeping everything else in it;
// a failed write is silent and leaves the file as it was.
void WriteSettingString(TextSetting name, std::string_view text);
void WriteSettingNumber(NumberSetting name, std::uint32_t number);

// The value as the reads above would take it from that one file: nothing when it is missing, of
// the other type or too long.
std::optional<SettingValue> ReadSettingInFile(const std::filesystem::path& path, const KnownSetting& setting);

struct SettingAssignment {
    std::string_view name;
    SettingValue value;
};

enum class SettingsUpdate { written, unreadable, unwritable };

// Sets the values in the settings file at path, keeping every other line of it, and replaces the
// file at once; `unreadable` (a file that is there but cannot be read, which must not be replaced
// by one that lacks its values) and `unwritable` leave it as it was, with errno telling why.
SettingsUpdate UpdateSettingsFile(const std::filesystem::path& path,
                                  std::span<const SettingAssignment> values,
                                  platform::SettingsFolders folders);

inline constexpr std::string_view missingSettingMessage =
    "Error: Orbiline registry information missing;\nremove and then reinstall Orbiline.";

}  // namespace orbiline
