#pragma once

#include "platform/Descriptor.h"

#include <filesystem>
#include <optional>

namespace orbiline::platform {

// A lock that one process of this user holds at a time, until it ends or lets go. The system
// lets go of it when its holder dies, so a crash never leaves it taken.
class InstanceLock {
public:
    // The lock, or none when another process holds it. Throws SystemError when its file cannot
    // be made or opened.
    static std::optional<InstanceLock> tryTake(const std::filesystem::path& name);

private:
    explicit InstanceLock(Descriptor descriptor) : descriptor_(std::move(descriptor)) {}

    Descriptor descriptor_;
};

}  // namespace orbiline::platform
