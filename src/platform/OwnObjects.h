#pragma once

#include "platform/Descriptor.h"

#include <filesystem>
#include <string>

namespace orbiline::platform {

// Opens an object of the runtime folder (made for this user alone when the flags create it):
// never through a link, and only when it is of the expected type (S_IFREG, S_IFIFO) and belongs
// to this user; one with a looser mode than 0600 is set back to it. Throws SystemError.
Descriptor openOwnObject(const std::filesystem::path& name, int flags, unsigned type);

// Removes a name, if there is one. Throws SystemError for any other failure.
void removeName(const std::filesystem::path& name);

}  // namespace orbiline::platform
