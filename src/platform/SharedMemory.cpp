/*
 * Maps a named shared-memory object of a fixed size for reading and writing. create() builds it
 * under the name plus ".new" and publish() renames it into place, so other processes cannot find
 * it until the creator has prepared it. The destructor unmaps the memory and removes a name that
 * was never published. withdraw() removes the published name, but only for the process that
 * created the object.
 */
#include "platform/SharedMemory.h"

#include "platform/OwnObjects.h"
#include "platform/SystemError.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orbiline::platform {

SharedMemory::SharedMemory(Descriptor descriptor, std::filesystem::path name, std::size_t size)
    : descriptor_(std::move(descriptor)), name_(std::move(name)) {
    // Size 0 leaves the object unmapped with an empty bytes(); open() uses this when the size does
    // not match.
    if (size == 0) return;
    void* mapped =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor_.get(), 0);
    // descriptor_ and name_ are already constructed, so they are destroyed as this exception
    // leaves the constructor.
    if (mapped == MAP_FAILED) throw SystemError("cannot map " + name_.string());
    data_ = static_cast<std::byte*>(mapped);
    size_ = size;
}

// The moved-from object keeps no mapping, no unpublished name and no created flag, so its
// destructor neither unmaps nor unlinks.
SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : descriptor_(std::move(other.descriptor_)),
      name_(std::move(other.name_)),
      unpublishedName_(std::exchange(other.unpublishedName_, {})),
      created_(std::exchange(other.created_, false)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

SharedMemory::~SharedMemory() {
    if (data_ != nullptr) ::munmap(data_, size_);
    if (!unpublishedName_.empty()) ::unlink(unpublishedName_.c_str());
}

SharedMemory SharedMemory::create(const std::filesystem::path& name, std::size_t size) {
    std::filesystem::path unpublished = name;
    unpublished += ".new";
    // Done before the O_EXCL open, which would fail if the unpublished name were already taken.
    removeName(unpublished);
    Descriptor descriptor = openOwnObject(unpublished, O_RDWR | O_CREAT | O_EXCL, S_IFREG);
    // ftruncate grows the new object to size, and the added bytes read as zero.
    if (::ftruncate(descriptor.get(), static_cast<off_t>(size)) != 0) {
        // The error is built before unlink so that it keeps the errno of ftruncate.
        const SystemError error("cannot size " + unpublished.string());
        ::unlink(unpublished.c_str());
        throw error;
    }
    try {
        SharedMemory memory(std::move(descriptor), name, size);
        // unpublishedName_ is set only once construction succeeded; until then the catch below
        // owns the cleanup of the unpublished name.
        memory.unpublishedName_ = std::move(unpublished);
        memory.created_ = true;
        return memory;
    } catch (const SystemError&) {
        ::unlink(unpublished.c_str());
        throw;
    }
}

SharedMemory SharedMemory::open(const std::filesystem::path& name, std::size_t size) {
    Descriptor descriptor = openOwnObject(name, O_RDWR, S_IFREG);
    struct stat status {};
    if (::fstat(descriptor.get(), &status) != 0) throw SystemError("cannot examine " + name.string());
    // For example, an object published with 4096 bytes and opened for 8192 is returned unmapped.
    const bool fits = status.st_size == static_cast<off_t>(size);
    return SharedMemory(std::move(descriptor), name, fits ? size : 0);
}

void SharedMemory::publish() {
    // Does nothing for opened memory and for memory already published.
    if (unpublishedName_.empty()) return;
    // rename replaces whatever object already has the final name.
    if (::rename(unpublishedName_.c_str(), name_.c_str()) != 0)
        throw SystemError("cannot publish " + name_.string());
    unpublishedName_.clear();
}

void SharedMemory::withdraw() {
    // Only a creator that has published unlinks. Clearing created_ makes a second call do nothing.
    if (created_ && unpublishedName_.empty()) ::unlink(name_.c_str());
    created_ = false;
}

}  // namespace orbiline::platform
