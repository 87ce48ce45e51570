#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orbiline::platform {

// The per-user settings file: $XDG_CONFIG_HOME/Kavrel/Orbiline.conf, by default under
// ~/.config. Empty when there is no home folder to put it in.
std::filesystem::path userSettingsFile();

// The machine-wide settings file, written at installation: the first folder of
// $XDG_CONFIG_DIRS (by default /etc/xdg) + /Kavrel/Orbiline.conf.
std::filesystem::path machineSettingsFile();

enum class SettingsFileStatus { ok, missing, failed };

// The whole file; `missing` when there is no such file, `failed` when there is one that cannot be
// read (and so must not be replaced).
SettingsFileStatus readSettingsFile(const std::filesystem::path& path, std::string& bytes);

// Who may look into the folders writeSettingsFile makes: the user's own settings stay private,
// while a machine-wide file must be readable by every user.
enum class SettingsFolders { privateToOwner, readableByAll };

// Replaces the file at once with the bytes, making its missing folders first (mode 0700, or 0755
// less the umask); on any failure the old file stays as it was and errno tells why.
bool writeSettingsFile(const std::filesystem::path& path, std::string_view bytes,
                       SettingsFolders folders = SettingsFolders::privateToOwner);

}  // namespace orbiline::platform
