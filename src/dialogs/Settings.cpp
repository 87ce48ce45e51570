/*
 * Reads and writes the program's named settings in two settings files. readSetting looks in the
 * per-user file when asked, then in the machine-wide file. It goes through valueIn, which reads
 * and parses the whole file each time with SettingsFile and treats a value of the wrong type or
 * too long a text as missing. Writes go through UpdateSettingsFile into the per-user file only.
 * The table of known settings is checked for duplicate names at compile time.
 */
#include "dialogs/Settings.h"

#include "dialogs/SettingsFile.h"
#include "platform/SettingsFiles.h"
#include "platform/UserInterface.h"

#include <filesystem>
#include <iterator>
#include <optional>

namespace orbiline {

namespace {

// Each pair of table entries is compared once and exactly. Any duplicate makes the static_assert
// below fail the build.
constexpr bool namesAreUnique() {
    for (std::size_t i = 0; i < std::size(knownSettings); ++i) {
        for (std::size_t j = i + 1; j < std::size(knownSettings); ++j) {
            if (knownSettings[i].name == knownSettings[j].name) return false;
        }
    }
    return true;
}
static_assert(namesAreUnique());

std::optional<SettingValue> valueIn(const std::filesystem::path& path, std::string_view name, SettingType type) {
    std::string bytes;
    // An empty path, or any read status other than ok, counts as a missing value.
    if (path.empty() || platform::readSettingsFile(path, bytes) != platform::SettingsFileStatus::ok) {
        return std::nullopt;
    }
    // find returns the value of the last line with that name, ignoring case. A damaged value gives
    // none and so counts as missing.
    std::optional<SettingValue> found = SettingsFile(bytes).find(name);
    if (!found) return std::nullopt;
    if (type == SettingType::number) {
        if (!std::holds_alternative<std::uint32_t>(*found)) return std::nullopt;
    } else {
        const auto* text = std::get_if<std::string>(&*found);
        // A text of 260 bytes or more counts as missing, like a value of the wrong type.
        if (text == nullptr || text->size() > settingTextLimit) return std::nullopt;
    }
    return found;
}

template <typename Value>
bool readSetting(std::string_view name, SettingType type, Value& value, bool report, bool userFirst) {
    std::optional<SettingValue> found;
    // With userFirst false, the per-user file is not read at all.
    if (userFirst) found = valueIn(platform::userSettingsFile(), name, type);
    if (!found) found = valueIn(platform::machineSettingsFile(), name, type);
    if (!found) {
        if (report) platform::showProgramMessage(std::string(missingSettingMessage));
        return false;
    }
    // valueIn has already checked the type, so the alternative held matches Value.
    value = std::get<Value>(std::move(*found));
    return true;
}

void writeSetting(std::string_view name, const SettingValue& value) {
    const std::filesystem::path path = platform::userSettingsFile();
    // With no per-user file path, the write is dropped without a message.
    if (path.empty()) return;
    const SettingAssignment assignment{name, value};
    // The update's result is not looked at, so a failed write stays silent.
    UpdateSettingsFile(path, {&assignment, 1}, platform::SettingsFolders::privateToOwner);
}

}  // namespace

// A linear search that compares names exactly, case included.
const KnownSetting* findKnownSetting(std::string_view name) {
    for (const KnownSetting& setting : knownSettings) {
        if (setting.name == name) return &setting;
    }
    return nullptr;
}

SettingsUpdate UpdateSettingsFile(const std::filesystem::path& path, std::span<const SettingAssignment> values,
                                  platform::SettingsFolders folders) {
    std::string bytes;
    // Only the failed status stops the update. With any other status, the bytes read are parsed
    // and kept.
    if (platform::readSettingsFile(path, bytes) == platform::SettingsFileStatus::failed) {
        return SettingsUpdate::unreadable;
    }
    SettingsFile file(bytes);
    // Assignments are applied in order, so a later one with the same name replaces the line the
    // earlier one set.
    for (const SettingAssignment& assignment : values) file.set(assignment.name, assignment.value);
    return platform::writeSettingsFile(path, file.text(), folders) ? SettingsUpdate::written
                                                                    : SettingsUpdate::unwritable;
}

// TextSetting is built at compile time, so a name missing from the table, or one that is a number,
// does not compile.
bool ReadSettingString(TextSetting name, std::string& value, bool report, bool userFirst) {
    return readSetting(name.name(), SettingType::text, value, report, userFirst);
}

bool ReadSettingNumber(NumberSetting name, std::uint32_t& value, bool report, bool userFirst) {
    return readSetting(name.name(), SettingType::number, value, report, userFirst);
}

std::optional<SettingValue> ReadSettingInFile(const std::filesystem::path& path, const KnownSetting& setting) {
    return valueIn(path, setting.name, setting.type);
}

void WriteSettingString(TextSetting name, std::string_view text) {
    writeSetting(name.name(), std::string(text));
}

void WriteSettingNumber(NumberSetting name, std::uint32_t number) { writeSetting(name.name(), number); }

}  // namespace orbiline
