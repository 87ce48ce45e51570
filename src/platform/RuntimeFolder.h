#pragma once

#include "platform/Descriptor.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace orbiline::platform {

// The runtime folder cannot be used safely; the message names the folder and the reason.
class RuntimeFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The per-user folder that holds the editor's channel, its lock and the debug-output socket:
// $XDG_RUNTIME_DIR/orbiline, or /tmp/orbiline-<uid> when that variable is unset, empty or not an
// absolute path. It is made with mode 0700 when missing. A folder that is a symbolic link, is not
// a folder, belongs to another user or has any other mode than 0700 is refused with
// RuntimeFolderError rather than repaired: while it was open, others may have put things in it.
std::filesystem::path runtimeFolder();

}  // namespace orbiline::platform
