#pragma once

#include <filesystem>
#include <string_view>

namespace orbiline::platform {

// Where temporary files go: the first of TMP, TMPDIR, /tmp and the current folder that names an
// existing folder.
std::filesystem::path temporaryFolder();

// Creates a new empty file, readable by its owner alone, named prefix + a unique part + suffix in
// folder, and returns its path. Throws SystemError.
std::filesystem::path createTemporaryFile(const std::filesystem::path& folder, std::string_view prefix,
                                          std::string_view suffix);

}  // namespace orbiline::platform
