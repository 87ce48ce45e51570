#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace orbiline {

enum class IoErrorKind : std::int32_t { opening = 0, closing = 1, reading = 2, writing = 3 };

// The one failure of reading and writing picture files: which file, and which step failed.
class ioException : public std::exception {
public:
    ioException(std::string fileName, IoErrorKind kind);

    const std::string& fileName() const { return fileName_; }
    IoErrorKind kind() const { return kind_; }
    // "IO Error reading sky_*.tga", cut to the 1023 characters a message has room for.
    const std::string& message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

    // Shows the message in a box owned by the active window; can be shown any number of times.
    void report() const;

private:
    std::string fileName_;
    IoErrorKind kind_;
    std::string message_;
};

}  // namespace orbiline
