#include "platform/NamedEvent.h"

#include "platform/OwnObjects.h"
#include "platform/SystemError.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// An event is a FIFO opened for reading and writing by every side, so opening never blocks and
// the FIFO never reports a closed end: one byte in it means set.

namespace orbiline::platform {

NamedEvent NamedEvent::create(const std::filesystem::path& name) {
    removeName(name);
    if (::mkfifo(name.c_str(), 0600) != 0) throw SystemError("cannot make " + name.string());
    return NamedEvent(openOwnObject(name, O_RDWR | O_NONBLOCK, S_IFIFO));
}

NamedEvent NamedEvent::open(const std::filesystem::path& name) {
    return NamedEvent(openOwnObject(name, O_RDWR | O_NONBLOCK, S_IFIFO));
}

void NamedEvent::set() {
    const unsigned char mark = 1;
    // A full FIFO (EAGAIN) is set already.
    while (::write(descriptor_.get(), &mark, 1) < 0 && errno == EINTR) {
    }
}

void NamedEvent::reset() {
    std::array<unsigned char, 64> drained{};
    for (;;) {
        const ssize_t got = ::read(descriptor_.get(), drained.data(), drained.size());
        if (got < 0 && errno == EINTR) continue;
        // A short read has emptied the FIFO.
        if (got < static_cast<ssize_t>(drained.size())) return;
    }
}

}  // namespace orbiline::platform
