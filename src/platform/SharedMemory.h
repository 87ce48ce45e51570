#pragma once

#include "platform/Descriptor.h"

#include <cstddef>
#include <filesystem>
#include <span>

namespace orbiline::platform {

// Memory that processes of this user share by its name in a folder. Throws SystemError when it
// cannot be made, opened or mapped.
class SharedMemory {
public:
    // New zeroed memory of `size` bytes that other processes cannot find before publish().
    static SharedMemory create(const std::filesystem::path& name, std::size_t size);
    // The memory another process published under the name. Memory of another size is not
    // mapped: bytes() comes out empty.
    static SharedMemory open(const std::filesystem::path& name, std::size_t size);

    SharedMemory(SharedMemory&& other) noexcept;
    SharedMemory& operator=(SharedMemory&&) = delete;
    ~SharedMemory();

    std::span<std::byte> bytes() const { return {data_, size_}; }
    // Puts the memory under its name, replacing whatever was left there.
    void publish();
    // Takes away the name of memory this process created; processes that have it open keep it.
    void withdraw();

private:
    SharedMemory(Descriptor descriptor, std::filesystem::path name, std::size_t size);

    Descriptor descriptor_;
    std::filesystem::path name_;
    std::filesystem::path unpublishedName_;
    bool created_ = false;
    std::byte* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace orbiline::platform
