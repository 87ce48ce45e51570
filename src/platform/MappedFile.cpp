/*
 * Maps a regular file read-only and private, with its pages loaded up front, and unmaps it on
 * close, on reopen or on destruction. The descriptor is closed right after mapping, because the
 * mapping stays valid without it, and errno is kept across that close.
 */
#include "platform/MappedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbiline::platform {

MappedFile::~MappedFile() { close(); }

MappedFile::Status MappedFile::open(const std::string& path) {
    close();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return Status::openFailed;
    struct stat info {};
    // Only regular files are mapped; any other kind gives openFailed.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return Status::openFailed;
    }
    size_ = static_cast<std::size_t>(info.st_size);
    Status status = Status::ok;
    // mmap refuses a length of 0, so an empty file stays unmapped: open() returns ok and bytes()
    // is empty.
    if (size_ > 0) {
        // Populating up front costs less than taking one page fault after another.
        void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
        if (mapped == MAP_FAILED) {
            status = Status::mapFailed;
        } else {
            data_ = static_cast<const std::uint8_t*>(mapped);
        }
    }
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return status;
}

MappedFile::Status MappedFile::close() {
    Status status = Status::ok;
    // An unmapped or empty file has no data_ and is not unmapped.
    if (data_ != nullptr && ::munmap(const_cast<std::uint8_t*>(data_), size_) != 0) {
        status = Status::closeFailed;
    }
    data_ = nullptr;
    size_ = 0;
    return status;
}

}  // namespace orbiline::platform
