/*
 * Picks the folder for temporary files from environment variables, /tmp or the current folder, and
 * creates uniquely named empty files there with mkostemps, returning only the path.
 */
#include "platform/TemporaryFile.h"

#include "platform/Descriptor.h"
#include "platform/SystemError.h"
#include "platform/System.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <system_error>

namespace orbiline::platform {

namespace {

bool isFolder(const std::filesystem::path& path) {
    std::error_code error;
    // Errors from is_directory count as "not a folder", and an empty path is rejected.
    return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::filesystem::path temporaryFolder() {
    for (const char* variable : {"TMP", "TMPDIR"}) {
        // TMP is tried before TMPDIR. Unlike the settings paths, relative values are accepted here
        // if they name a folder.
        if (const auto named = environmentVariable(variable); named && isFolder(*named)) return *named;
    }
    if (isFolder("/tmp")) return "/tmp";
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    // If even the current folder cannot be found, "." is returned.
    return error ? std::filesystem::path(".") : current;
}

std::filesystem::path createTemporaryFile(const std::filesystem::path& folder, std::string_view prefix,
                                          std::string_view suffix) {
    std::string name = (folder / prefix).string();
    // mkostemps replaces these six X's in place; the suffix length tells it where they end. Prefix
    // "ed" and suffix ".tmp" in /tmp become something like /tmp/edA1b2C3.tmp.
    name += "XXXXXX";
    name += suffix;
    // O_CLOEXEC keeps the descriptor from passing to programs this process runs.
    const Descriptor created(::mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC));
    if (!created.valid()) throw SystemError("cannot create a temporary file in " + folder.string());
    return name;
}

}  // namespace orbiline::platform
