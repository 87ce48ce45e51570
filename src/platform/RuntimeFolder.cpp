/*
 * Finds or makes the per-user runtime folder and checks it before handing out its path.
 * chosenFolder picks the location from XDG_RUNTIME_DIR or the effective user id. runtimeFolder
 * makes the folder with mode 0700, opens it without following links, and checks owner and mode
 * through the open descriptor. Each failure throws RuntimeFolderError through refuse.
 */
#include "platform/RuntimeFolder.h"

#include "platform/System.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace orbiline::platform {

namespace {

[[noreturn]] void refuse(const std::filesystem::path& folder, const std::string& reason) {
    throw RuntimeFolderError("Orbiline's runtime folder " + folder.string() + " " + reason + ".");
}

std::string modeText(mode_t mode) {
    char text[8];
    // Shows only the permission bits, as four octal digits; for example, mode 0755 gives "0755".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::filesystem::path chosenFolder(uid_t user) {
    const std::optional<std::string> base = environmentVariable("XDG_RUNTIME_DIR");
    if (base && !base->empty() && base->front() == '/') return std::filesystem::path(*base) / "orbiline";
    return "/tmp/orbiline-" + std::to_string(user);
}

}  // namespace

std::filesystem::path runtimeFolder() {
    const uid_t user = ::geteuid();
    const std::filesystem::path folder = chosenFolder(user);

    // EEXIST is not a failure, since an existing folder must still pass the checks below. made
    // records whether this call created the folder, and only then may its mode be repaired.
    bool made = ::mkdir(folder.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) refuse(folder, "cannot be made: " + lastSystemErrorText());

    // Every check is made on the opened folder itself, so it cannot be swapped between them.
    Descriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.valid()) {
        struct stat entry {};
        // O_NOFOLLOW makes open fail on a link, so lstat tells that case apart for the message.
        if (::lstat(folder.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) refuse(folder, "is a symbolic link");
        if (errno == ENOTDIR) refuse(folder, "is not a folder");
        refuse(folder, "cannot be opened: " + lastSystemErrorText());
    }
    struct stat info {};
    if (::fstat(opened.get(), &info) != 0) refuse(folder, "cannot be examined: " + lastSystemErrorText());
    if (info.st_uid != user) refuse(folder, "belongs to another user");
    // A folder made just now may have lost owner bits to the umask.
    if (made && (info.st_mode & 07777) != 0700) {
        if (::fchmod(opened.get(), 0700) != 0) refuse(folder, "cannot be given mode 0700: " + lastSystemErrorText());
        info.st_mode = (info.st_mode & ~mode_t{07777}) | 0700;
    }
    if ((info.st_mode & 07777) != 0700) {
        refuse(folder, "has mode " + modeText(info.st_mode) + "; it must be 0700, for its owner alone");
    }
    return folder;
}

}  // namespace orbiline::platform
