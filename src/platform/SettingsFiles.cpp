/*
 * Finds where the per-user and machine-wide settings files live, reads a settings file whole, and
 * writes one by first making its folders and then replacing the file through an AtomicFile. The
 * per-user path comes from XDG_CONFIG_HOME, then HOME, then the password database, and the machine
 * path from XDG_CONFIG_DIRS. An environment value is used only when it is an absolute path. Reads
 * tell a missing file apart from one that exists but cannot be read, so callers can decide whether
 * writing over it is allowed.
 */
#include "platform/SettingsFiles.h"

#include "platform/AtomicFile.h"
#include "platform/System.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orbiline::platform {

namespace {

const std::filesystem::path settingsName = std::filesystem::path("Kavrel") / "Orbiline.conf";

// Relative paths in these variables are to be ignored, as if they were not set.
std::optional<std::filesystem::path> absoluteVariable(const char* name) {
    const std::optional<std::string> value = environmentVariable(name);
    // An unset, empty or relative value such as "config" all give nothing.
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return std::filesystem::path(*value);
}

std::optional<std::filesystem::path> homeFolder() {
    if (auto home = absoluteVariable("HOME")) return home;
    // Falls back to the password entry of the effective user. If 16384 bytes are not enough for
    // the entry, getpwuid_r returns non-zero and there is no home folder.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The home folder from the entry must also be absolute to be used.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return std::nullopt;
    }
    return std::filesystem::path(found->pw_dir);
}

bool makeFolders(const std::filesystem::path& folder, mode_t mode) {
    std::filesystem::path made;
    // Makes each leading part in turn: "/home/u/.config/Kavrel" tries "/", "/home", "/home/u" and
    // so on. EEXIST is ignored so that folders already there pass.
    for (const std::filesystem::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    // EEXIST also comes from a file of that name, so the last part is checked to be a folder.
    if (::stat(folder.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

}  // namespace

std::filesystem::path userSettingsFile() {
    // XDG_CONFIG_HOME wins, then ~/.config, and an empty path when neither gives an absolute
    // folder.
    if (auto config = absoluteVariable("XDG_CONFIG_HOME")) return *config / settingsName;
    if (auto home = homeFolder()) return *home / ".config" / settingsName;
    return {};
}

std::filesystem::path machineSettingsFile() {
    const std::string folders = environmentVariable("XDG_CONFIG_DIRS").value_or("");
    std::size_t start = 0;
    // The loop runs while start <= size, so an empty list or a trailing ':' still yields one empty
    // entry, which is skipped. For "rel:/opt/xdg:/etc" "rel" is skipped and
    // /opt/xdg/Kavrel/Orbiline.conf is returned.
    while (start <= folders.size()) {
        // find gives npos for the last entry; min turns that into the end of the string.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && folder.front() == '/') return std::filesystem::path(folder) / settingsName;
        start = end + 1;
    }
    return std::filesystem::path("/etc/xdg") / settingsName;
}

SettingsFileStatus readSettingsFile(const std::filesystem::path& path, std::string& bytes) {
    WholeFile file;
    // Cleared so that a stale errno cannot make a failed read look like a missing file.
    errno = 0;
    const WholeFile::Status status = file.read(path.string());
    if (status != WholeFile::Status::ok) {
        // Only an open that fails with ENOENT or ENOTDIR counts as missing. Any other failure,
        // such as no permission or a folder under the name, is `failed`.
        const bool missing = status == WholeFile::Status::openFailed && (errno == ENOENT || errno == ENOTDIR);
        return missing ? SettingsFileStatus::missing : SettingsFileStatus::failed;
    }
    // bytes is left untouched unless the read succeeded.
    bytes.assign(file.bytes().begin(), file.bytes().end());
    return SettingsFileStatus::ok;
}

bool writeSettingsFile(const std::filesystem::path& path, std::string_view bytes, SettingsFolders folders) {
    if (!makeFolders(path.parent_path(), folders == SettingsFolders::readableByAll ? 0755 : 0700)) return false;
    AtomicFile file(path.string());
    // Each step runs only if the one before it succeeded, so commit happens only after the whole
    // write.
    return file.open() == AtomicFile::Status::ok &&
           file.write(bytes.data(), bytes.size()) == AtomicFile::Status::ok &&
           file.commit() == AtomicFile::Status::ok;
}

}  // namespace orbiline::platform
