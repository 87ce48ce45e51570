#include "dialogs/Settings.h"

#include "dialogs/SettingsFile.h"
#include "platform/SettingsFiles.h"
#include "platform/UserInterface.h"

#include <filesystem>
#include <iterator>
#include <optional>

namespace orbiline {

namespace {

constexpr bool namesAreUnique() {
    for (std::size_t i = 0; i < std::size(knownSettings); ++i) {
        for (std::size_t j = i + 1; j < std::size(knownSettings); ++j) {
            if (knownSettings[i].name == knownSettings[j].name) return false;
        }
    }
    return true;
}
static_assert(namesAreUnique());

std::optional<SettingValue> valueIn(const std::filesystem::path& path, std::string_view name) {
    std::string bytes;
    if (path.empty() || platform::readSettingsFile(path, bytes) != platform::SettingsFileStatus::ok) {
        return std::nullopt;
    }
    return SettingsFile(bytes).find(name);
}

// take(value) keeps a value of the wanted kind and tells whether it did.
template <typename Take>
bool readSetting(std::string_view name, bool report, bool userFirst, Take take) {
    if (userFirst && take(valueIn(platform::userSettingsFile(), name))) return true;
    if (take(valueIn(platform::machineSettingsFile(), name))) return true;
    if (report) platform::showProgramMessage(std::string(missingSettingMessage));
    return false;
}

void writeSetting(std::string_view name, const SettingValue& value) {
    const std::filesystem::path path = platform::userSettingsFile();
    if (path.empty()) return;
    std::string bytes;
    // A file that is there but cannot be read must not be replaced by one that lacks its values.
    if (platform::readSettingsFile(path, bytes) == platform::SettingsFileStatus::failed) return;
    SettingsFile file(bytes);
    file.set(name, value);
    platform::writeSettingsFile(path, file.text());
}

}  // namespace

bool ReadSettingString(TextSetting name, std::string& value, bool report, bool userFirst) {
    return readSetting(name.name(), report, userFirst, [&](const std::optional<SettingValue>& found) {
        const auto* text = found ? std::get_if<std::string>(&*found) : nullptr;
        if (text == nullptr || text->size() > settingTextLimit) return false;
        value = *text;
        return true;
    });
}

bool ReadSettingNumber(NumberSetting name, std::uint32_t& value, bool report, bool userFirst) {
    return readSetting(name.name(), report, userFirst, [&](const std::optional<SettingValue>& found) {
        const auto* number = found ? std::get_if<std::uint32_t>(&*found) : nullptr;
        if (number == nullptr) return false;
        value = *number;
        return true;
    });
}

void WriteSettingString(TextSetting name, std::string_view text) {
    writeSetting(name.name(), std::string(text));
}

void WriteSettingNumber(NumberSetting name, std::uint32_t number) { writeSetting(name.name(), number); }

}  // namespace orbiline
