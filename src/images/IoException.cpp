/*
 * Builds an ioException's text from the failed step and the file name, cut to a fixed length.
 * report shows that text through the platform's program message.
 */
#include "images/IoException.h"

#include "platform/UserInterface.h"
#include "shell/ErrorReport.h"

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
    // Reached only for a kind outside the four named enumerators, such as an integer cast to
    // IoErrorKind.
    return "IO Error ";
}

}  // namespace

ioException::ioException(std::string fileName, IoErrorKind kind)
    : fileName_(std::move(fileName)), kind_(kind), message_(prefixOf(kind) + fileName_) {
    // The limit applies to the joined text, prefix included.
    cutText(message_, messageLimit);
}

void ioException::report() const { platform::showProgramMessage(message_); }

}  // namespace orbiline
