#pragma once

#include "platform/Descriptor.h"
#include "platform/InstanceLock.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orbiline::platform {

// Debug texts travel as datagrams to the socket of this name in the runtime folder; whatever
// program is bound there receives them.
inline constexpr std::string_view debugReceiverName = "DebugPrint";
// Longer texts are cut by the sender.
inline constexpr std::size_t debugTextLimit = 65000;

// Sends one text to the receiver and tells whether one took it. While the receiver's queue is
// full this waits for it, but never more than a second.
bool sendDebugText(std::string_view text);

class DebugReceiverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The receiving end, for a viewer. It binds the socket (mode 0600), replacing one that a
// receiver which died has left behind, and refuses to start while another receiver listens.
// While it lives, SIGINT and SIGTERM end receive() instead of the process, and writing to a
// closed pipe fails instead of killing it. Its socket is removed when it goes.
class DebugReceiver {
public:
    // Throws DebugReceiverError, or RuntimeFolderError for an unusable runtime folder.
    DebugReceiver();
    ~DebugReceiver();
    DebugReceiver(const DebugReceiver&) = delete;
    DebugReceiver& operator=(const DebugReceiver&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Waits for the next text (without a terminating zero byte a sender may have added);
    // nothing once a stop signal has arrived and the texts sent before it are delivered. Texts
    // sent after it are refused.
    std::optional<std::string> receive();

private:
    void open();
    void close();

    std::filesystem::path path_;
    std::optional<InstanceLock> lock_;
    Descriptor socket_;
    Descriptor signals_;
    bool bound_ = false;
    bool signalsBlocked_ = false;
    bool stopRequested_ = false;
    bool stopped_ = false;
};

}  // namespace orbiline::platform
