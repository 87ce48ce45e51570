/*
 * Owns one file descriptor and closes it on destruction or replacement, keeping errno as it was.
 * release() hands the descriptor over without closing it.
 */
#include "platform/Descriptor.h"

#include <cerrno>
#include <unistd.h>

namespace orbiline::platform {

Descriptor::~Descriptor() {
    const int error = errno;
    if (descriptor_ >= 0) ::close(descriptor_);
    errno = error;
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        // old takes the previous descriptor and closes it as it goes out of scope, after the new
        // one is in place.
        Descriptor old(descriptor_);
        descriptor_ = other.release();
    }
    return *this;
}

int Descriptor::release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

bool Descriptor::close() {
    const int descriptor = release();
    return descriptor >= 0 && ::close(descriptor) == 0;
}

}  // namespace orbiline::platform
