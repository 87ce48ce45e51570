#include "images/IoException.h"

#include "platform/UserInterface.h"

namespace orbiline {

namespace {

constexpr std::size_t messageLimit = 1023;

const char* prefixOf(IoErrorKind kind) {
    switch (kind) {
    case IoErrorKind::opening: return "IO Error opening ";
    case IoErrorKind::closing: return "IO Error closing ";
    case IoErrorKind::reading: return "IO Error reading ";
    case IoErrorKind::writing: return "IO Error writing ";
    }
    return "IO Error ";
}

}  // namespace

ioException::ioException(std::string fileName, IoErrorKind kind)
    : fileName_(std::move(fileName)), kind_(kind), message_(prefixOf(kind) + fileName_) {
    if (message_.size() <= messageLimit) return;
    // Never leave half of a UTF-8 character at the cut.
    std::size_t cut = messageLimit;
    while (cut > 0 && (static_cast<unsigned char>(message_[cut]) & 0xC0) == 0x80) --cut;
    message_.resize(cut);
}

void ioException::report() const { platform::showProgramMessage(message_); }

}  // namespace orbiline
