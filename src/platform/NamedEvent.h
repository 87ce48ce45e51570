#pragma once

#include "platform/Descriptor.h"
#include "platform/Wait.h"

#include <filesystem>

namespace orbiline::platform {

// An event that processes of this user share by its name in a folder. It stays set until it is
// reset, however many times it was set. Throws SystemError when it cannot be made or opened.
class NamedEvent {
public:
    // A new event, not set, replacing whatever was left under the name.
    static NamedEvent create(const std::filesystem::path& name);
    // The event another process made; it must belong to this user.
    static NamedEvent open(const std::filesystem::path& name);

    void set();
    void reset();
    bool isSet() const { return isSignalled(waitHandle()); }
    WaitHandle waitHandle() const { return {descriptor_.get()}; }

private:
    explicit NamedEvent(Descriptor descriptor) : descriptor_(std::move(descriptor)) {}

    Descriptor descriptor_;
};

}  // namespace orbiline::platform
