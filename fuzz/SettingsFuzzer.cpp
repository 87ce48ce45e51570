// The settings file reader on any bytes: it must not crash, must give the file back unchanged,
// and changing one value must keep every other value that could be read.
#include "dialogs/Settings.h"
#include "dialogs/SettingsFile.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orbiline;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SettingsFile file(text);
    if (file.text() != text) std::abort();

    std::vector<std::optional<SettingValue>> before;
    for (const KnownSetting& setting : knownSettings) before.push_back(file.find(setting.name));
    const std::optional<SettingValue> unknown = file.find("Unknown");

    // The value written comes from the input too, so that odd bytes are written as well.
    const std::size_t changed = size % std::size(knownSettings);
    const SettingValue value = size % 2 == 0 ? SettingValue(std::string(text.substr(size / 2)))
                                             : SettingValue(static_cast<std::uint32_t>(size * 2654435761u));
    file.set(knownSettings[changed].name, value);

    const SettingsFile again(file.text());
    for (std::size_t i = 0; i < std::size(knownSettings); ++i) {
        const std::optional<SettingValue> expected = i == changed ? std::optional(value) : before[i];
        if (again.find(knownSettings[i].name) != expected) std::abort();
    }
    if (again.find("Unknown") != unknown) std::abort();
    return 0;
}
