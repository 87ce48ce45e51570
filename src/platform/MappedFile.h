#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace orbiline::platform {

// A whole file mapped read-only into memory, for readers that decode straight from its bytes.
class MappedFile {
public:
    enum class Status { ok, openFailed, mapFailed, closeFailed };

    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Opens and maps the file. After mapFailed, size() still tells how long the file is.
    Status open(const std::string& path);
    // Unmaps; the bytes are gone afterwards.
    Status close();

    std::size_t size() const { return size_; }
    std::span<const std::uint8_t> bytes() const { return {data_, data_ ? size_ : 0}; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace orbiline::platform
