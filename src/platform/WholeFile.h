#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace orbiline::platform {

// A whole file read into memory, for readers that decode straight from its bytes. Reading rather
// than mapping keeps a file that another program truncates meanwhile from crashing the reader:
// it just comes out short.
class WholeFile {
public:
    enum class Status { ok, openFailed, readFailed, closeFailed };

    Status read(const std::string& path);

    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

}  // namespace orbiline::platform
