#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orbiline::platform {

// Writes a file beside its final name and puts it in place only when it is complete, so that a
// failed write never leaves a half-written or emptied file behind. Until commit() the old file,
// if any, is untouched; an uncommitted temporary file is removed on destruction.
class AtomicFile {
public:
    enum class Status { ok, openFailed, writeFailed, closeFailed };

    explicit AtomicFile(std::string path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    Status open();
    Status write(const void* data, std::size_t size);
    // Flushes, syncs and renames over the final name.
    Status commit();

private:
    Status flush();
    void discard();

    std::string path_;
    std::string temporaryPath_;
    int descriptor_ = -1;
    std::vector<unsigned char> buffer_;
    std::size_t buffered_ = 0;
};

}  // namespace orbiline::platform
