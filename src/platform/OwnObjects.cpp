/*
 * Opens objects of the runtime folder only if they are this user's own, and removes names from it.
 * openOwnObject refuses symbolic links and checks type, owner and mode on the opened descriptor
 * itself. removeName counts an already missing name as success.
 */
#include "platform/OwnObjects.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbiline::platform {

Descriptor openOwnObject(const std::filesystem::path& name, int flags, unsigned type) {
    // O_NOFOLLOW makes the open fail when the last component is a link. The mode 0600 applies only
    // when the flags create the object.
    Descriptor descriptor(::open(name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!descriptor.valid()) throw SystemError("cannot open " + name.string());
    struct stat status {};
    // Examining the descriptor rather than the path checks the very object that was opened.
    if (::fstat(descriptor.get(), &status) != 0) throw SystemError("cannot examine " + name.string());
    if ((status.st_mode & S_IFMT) != type || status.st_uid != ::geteuid())
        throw SystemError(name.string() + " is not this user's object", EPERM);
    // One of ours that others could reach (made under another umask) is taken back.
    if ((status.st_mode & 07777) != 0600 && ::fchmod(descriptor.get(), 0600) != 0)
        throw SystemError("cannot keep " + name.string() + " private");
    return descriptor;
}

void removeName(const std::filesystem::path& name) {
    // ENOENT counts as success, so removing twice or removing a name never made does not throw.
    if (::unlink(name.c_str()) != 0 && errno != ENOENT)
        throw SystemError("cannot remove " + name.string());
}

}  // namespace orbiline::platform
