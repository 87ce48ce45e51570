/*
 * Writes a file by collecting bytes in a 1 MiB buffer, flushing them to a temporary file beside
 * the target, and on commit syncing that file and renaming it over the target. open() makes the
 * temporary with mkostemp and gives it the target's mode, or for a new file 0666 less the umask.
 * write() fills the buffer and flushes it each time it is full. commit() flushes the rest, fsyncs,
 * closes and renames. discard() closes and unlinks an uncommitted temporary, and runs on reopen,
 * on failure and on destruction, keeping errno as the failing call left it.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbiline::platform {

namespace {

// That is 1 << 20 bytes, 1 MiB; write() flushes each time this many bytes are waiting.
constexpr std::size_t bufferSize = std::size_t{1} << 20;

mode_t modeForNewFile(const std::string& path) {
    struct stat existing {};
    // An existing file keeps all its permission bits, including setuid, setgid and sticky, so the
    // rename does not change the target's mode.
    if (::stat(path.c_str(), &existing) == 0) return existing.st_mode & 07777;
    // The umask can only be read by setting it, so it is set to 0 and put straight back; with
    // umask 022 the result is 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A name that is a link is written through to the file it names, so that the link stays a link.
std::string resolvedTarget(std::string path) {
    struct stat link {};
    // lstat looks at the name itself; a failed lstat or anything that is not a link keeps the name
    // as given.
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    // A link that realpath cannot resolve, such as one to a missing file, is kept as given, so the
    // later rename replaces the link itself.
    if (resolved == nullptr) return path;
    std::string target = resolved;
    std::free(resolved);
    return target;
}

}  // namespace

// The path is resolved once, so the temporary and the rename both use the real target's folder.
AtomicFile::AtomicFile(std::string path) : path_(resolvedTarget(std::move(path))) {}

AtomicFile::~AtomicFile() { discard(); }

AtomicFile::Status AtomicFile::open() {
    discard();
    // mkostemp replaces the six X's in place, and the temporary sits in the target's folder so the
    // rename stays on one filesystem.
    temporaryPath_ = path_ + ".XXXXXX";
    descriptor_ = ::mkostemp(temporaryPath_.data(), O_CLOEXEC);
    if (descriptor_ < 0) {
        temporaryPath_.clear();
        return Status::openFailed;
    }
    // mkostemp makes the file 0600, so the final mode is set before the rename can expose it.
    if (::fchmod(descriptor_, modeForNewFile(path_)) != 0) {
        const int error = errno;
        discard();
        errno = error;
        return Status::openFailed;
    }
    // The buffer is allocated on each open and released by commit().
    buffer_.resize(bufferSize);
    buffered_ = 0;
    return Status::ok;
}

// A short write advances and loops, and EINTR retries; any other error returns with buffered_
// unchanged.
AtomicFile::Status AtomicFile::flush() {
    const unsigned char* next = buffer_.data();
    std::size_t left = buffered_;
    while (left > 0) {
        const ssize_t written = ::write(descriptor_, next, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return Status::writeFailed;
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    buffered_ = 0;
    return Status::ok;
}

AtomicFile::Status AtomicFile::write(const void* data, std::size_t size) {
    // This fails before open() and after commit(), because both leave the descriptor at -1.
    if (descriptor_ < 0) return Status::writeFailed;
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // With 1,048,000 of 1,048,576 bytes buffered, a 1,000-byte write copies 576 bytes,
        // flushes, then copies the other 424.
        const std::size_t room = buffer_.size() - buffered_;
        const std::size_t chunk = size < room ? size : room;
        std::memcpy(buffer_.data() + buffered_, bytes, chunk);
        buffered_ += chunk;
        bytes += chunk;
        size -= chunk;
        if (buffered_ == buffer_.size() && flush() != Status::ok) return Status::writeFailed;
    }
    return Status::ok;
}

AtomicFile::Status AtomicFile::commit() {
    if (descriptor_ < 0) return Status::writeFailed;
    if (flush() != Status::ok) return Status::writeFailed;
    if (::fsync(descriptor_) != 0) return Status::writeFailed;
    // The descriptor is cleared before close, so a failed close is not closed a second time by
    // discard(), which then only unlinks the temporary.
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (::close(descriptor) != 0) {
        discard();
        return Status::closeFailed;
    }
    // rename replaces the target in one step; if it fails, the temporary is removed and the old
    // file is left as it was.
    if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        discard();
        errno = error;
        return Status::closeFailed;
    }
    temporaryPath_.clear();
    // Assigning an empty vector frees the buffer's memory, not just its contents.
    buffer_ = {};
    return Status::ok;
}

void AtomicFile::discard() {
    // errno is kept so callers can still report the failure that led here.
    const int error = errno;
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
    if (!temporaryPath_.empty()) ::unlink(temporaryPath_.c_str());
    temporaryPath_.clear();
    errno = error;
}

}  // namespace orbiline::platform
