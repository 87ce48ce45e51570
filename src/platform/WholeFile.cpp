#include "platform/WholeFile.h"

#include "platform/Descriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace orbiline::platform {

WholeFile::Status WholeFile::read(const std::string& path) {
    data_.reset();
    size_ = 0;
    // Without O_NONBLOCK a pipe under the name would hold the open until some writer came.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return Status::openFailed;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return Status::openFailed;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;  // so that callers can say why
        return Status::openFailed;
    }

    const auto expected = static_cast<std::size_t>(info.st_size);
    std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[expected + 1]);
    if (!data) return Status::readFailed;
    std::size_t size = 0;
    while (size < expected) {
        const ssize_t count = ::read(file.get(), data.get() + size, expected - size);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return Status::readFailed;
        if (count == 0) break;  // shortened while we read: what is there is what we have
        size += static_cast<std::size_t>(count);
    }
    if (!file.close()) return Status::closeFailed;
    data_ = std::move(data);
    size_ = size;
    return Status::ok;
}

}  // namespace orbiline::platform
