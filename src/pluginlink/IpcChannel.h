#pragma once

#include "pluginlink/IpcBlock.h"
#include "platform/InstanceLock.h"
#include "platform/NamedEvent.h"
#include "platform/ProcessWatch.h"
#include "platform/SharedMemory.h"
#include "platform/Wait.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbiline {

struct PluginConnection;

// One side of the channel between the editor and a plug-in: the shared block and six events in
// the runtime folder. The editor creates everything and owns it for its whole run; a plug-in
// connects to what the editor created. Each side waits for the other's events and notices the
// other's process ending.
class IpcChannel {
public:
    enum class Role : std::int32_t { plugin = 0, editor = 1 };
    enum class Event { pluginCancel, appCancel, pluginRead, pluginWrite, appRead, appWrite };

    ~IpcChannel();
    IpcChannel(const IpcChannel&) = delete;
    IpcChannel& operator=(const IpcChannel&) = delete;

    // Block until the other side has read (waitToWrite) or written (waitToRead). False when it
    // cancelled (`request` becomes 11), when its process ended (`request` becomes 10) or when
    // window input came first (nothing changes); either of the first two leaves the channel idle.
    bool waitToWrite();
    bool waitToRead();
    // Tell the other side; never block.
    void doneWriting();
    void doneReading();
    // Wakes the other side's wait with a cancel.
    void cancelPeer();
    // After a successful waitToWrite that wrote nothing: the other side's read stays as it was.
    void giveBackBuffer();

    // The other side's process as the block names it, watched from the first call on; none when
    // the block names none or it cannot be watched.
    const platform::ProcessWatch* peerProcess();
    // The editor names the plug-in's process (or the paint program it started), a plug-in the
    // editor's.
    void setPeerProcessId(std::uint32_t processId);
    // The other side's process has ended: leaves status 10, forgets the process and returns the
    // channel to idle. When another process has taken the other side's place meanwhile, only the
    // ended one is forgotten: the handshake is the newcomer's.
    void peerGone();
    // Both directions idle: nothing pending, the block free for either writer.
    void resetHandshake();
    // Sets `request` to 0 once the status 10 or 11 has been acted on, but only while it still
    // holds that status: a plug-in may have written its next request meanwhile.
    void clearStatus();

    Role role() const { return role_; }
    IpcBlock& block() { return *block_; }
    // Long waits also serve window input through it; none (the default) waits on the channel
    // alone.
    void setWindowInput(platform::WindowInput* input) { windowInput_ = input; }
    // Whether an event is set now, for diagnostics; it stays as it is.
    bool isSet(Event event) const;

private:
    friend std::optional<std::string> OpenIpcChannel(std::unique_ptr<IpcChannel>& channel);
    friend PluginConnection OpenPluginChannel(std::uint32_t watchedProcessId);

    IpcChannel(Role role, platform::SharedMemory memory, std::vector<platform::NamedEvent> events,
               std::filesystem::path folder, std::uint32_t processId);

    platform::NamedEvent& event(Event which) { return events_[static_cast<std::size_t>(which)]; }
    std::uint32_t& otherSideId();
    bool wait(Event awaited, const char* operation);
    void trace(std::string_view operation, std::string_view outcome) const;

    std::optional<platform::InstanceLock> instanceLock_;
    Role role_;
    std::optional<platform::ProcessWatch> peer_;
    platform::SharedMemory memory_;
    std::vector<platform::NamedEvent> events_;
    IpcBlock* block_;
    platform::WindowInput* windowInput_ = nullptr;
    std::filesystem::path folder_;
    bool leftStatus_ = false;  // this side has written a status 10 or 11
};

// Editor start-up. Creates the block and the events, holding the single-instance lock for the
// channel's life; a block left by an editor that died is replaced. No text on success, else the
// message to show before ending.
std::optional<std::string> OpenIpcChannel(std::unique_ptr<IpcChannel>& channel);

// A plug-in's side of the channel, or why there is none.
struct PluginConnection {
    enum class Failure { none, noEditor, versionMismatch, unusable };
    std::unique_ptr<IpcChannel> channel;
    Failure failure = Failure::none;
    std::string detail;  // the system's account of an unusable channel
};

// Connects to the running editor's channel in the plug-in role. The editor watches the process
// named here, which outlives a plug-in run by the paint program: the paint program itself.
PluginConnection OpenPluginChannel(std::uint32_t watchedProcessId = platform::currentProcessId());

}  // namespace orbiline
