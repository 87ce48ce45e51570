#include "platform/InstanceLock.h"

#include "platform/OwnObjects.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace orbiline::platform {

std::optional<InstanceLock> InstanceLock::tryTake(const std::filesystem::path& name) {
    // The file stays when the holder ends: removing it could let two processes lock two files.
    Descriptor descriptor = openOwnObject(name, O_RDWR | O_CREAT, S_IFREG);
    while (::flock(descriptor.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return std::nullopt;
        if (errno != EINTR) throw SystemError("cannot lock " + name.string());
    }
    return InstanceLock(std::move(descriptor));
}

}  // namespace orbiline::platform
