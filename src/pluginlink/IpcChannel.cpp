/*
 * Implements both sides of the channel between the editor and a plug-in over a shared IpcBlock and
 * six named events. Each direction is a pair of handshakes. The writer calls waitToWrite, fills
 * the block and calls doneWriting; the reader's waitToRead then returns, and its doneReading sets
 * the event that the next waitToWrite consumes. Every wait also watches the other side's cancel
 * event and its process. A cancel or an ended peer leaves status 11 or 10 in `request`, and
 * resetHandshake puts all six events back to idle. OpenIpcChannel builds the editor side under a
 * single-instance lock, and OpenPluginChannel attaches to it.
 */
#include "pluginlink/IpcChannel.h"

#include "platform/OwnObjects.h"
#include "platform/RuntimeFolder.h"
#include "platform/System.h"
#include "platform/SystemError.h"
#include "shell/ErrorReport.h"

#include <array>
#include <chrono>
#include <cstring>

namespace orbiline {

namespace {

using platform::NamedEvent;
using platform::SharedMemory;

constexpr const char* blockName = "Kavrel_Orbiline";
constexpr const char* lockName = "Kavrel_Orbiline.lock";
// In the order of IpcChannel::Event.
constexpr std::array<const char*, 6> eventNames = {
    "Kavrel_Orbiline_pluginCancel", "Kavrel_Orbiline_appCancel",  "Kavrel_Orbiline_pluginRead",
    "Kavrel_Orbiline_pluginWrite",  "Kavrel_Orbiline_appRead",    "Kavrel_Orbiline_appWrite"};

constexpr const char* alreadyRunningText =
    "Orbiline is already running.\n\nOnly one copy of Orbiline may be running at any time.\n\n"
    "If you can't find the other copy of Orbiline,\ntry the 'Launch Orbiline' plugin command in "
    "your paint program,\nor try exiting your paint program.";
constexpr const char* cannotCreateText =
    "Orbiline couldn't create or open shared memory.\n\nTry closing some other applications and "
    "restarting\nboth Orbiline and your paint program.";
constexpr const char* versionMismatchText =
    "Orbiline plugin version mismatch.\n\nTry removing, then re-installing Orbiline.";

// Back-to-back tiles should not pay for window input.
constexpr std::chrono::milliseconds channelAlone(100);

// These two values mark an exchange that ended early, as opposed to a request code or
// statusHandled.
bool isStatus(std::int32_t request) {
    return request == statusPeerEnded || request == statusCancelled;
}

// The vector's order is the Event order, which event() indexes into. The editor creates the events
// and a plug-in opens the existing ones.
std::vector<NamedEvent> makeEvents(const std::filesystem::path& folder, bool create) {
    std::vector<NamedEvent> events;
    for (const char* name : eventNames)
        events.push_back(create ? NamedEvent::create(folder / name) : NamedEvent::open(folder / name));
    return events;
}

}  // namespace

IpcChannel::IpcChannel(Role role, SharedMemory memory, std::vector<NamedEvent> events,
                       std::filesystem::path folder, std::uint32_t processId)
    : role_(role),
      memory_(std::move(memory)),
      events_(std::move(events)),
      block_(reinterpret_cast<IpcBlock*>(memory_.bytes().data())),
      folder_(std::move(folder)) {
    if (role_ == Role::editor) {
        // Zeroing first means any stale request, tile or process id starts at 0 before the version
        // and this process's id go in.
        std::memset(block_, 0, sizeof(IpcBlock));
        block_->version = ipcVersion;
        sharedStore(block_->readDone, 0U);
        sharedStore(block_->appProcessId, processId);
        // Both directions start free: a view sent before any plug-in has connected goes out at
        // once, so that the first plug-in finds it waiting rather than taking the block for a
        // request of its own while the editor writes into it.
        event(Event::appRead).set();
        event(Event::pluginRead).set();
    } else {
        sharedStore(block_->peerProcessId, processId);
        // An editor sending a view waits for it to be read: a plug-in that only connects has not
        // read it, and telling the editor so would make it write the next tile over this one.
        if (!event(Event::appWrite).isSet()) event(Event::pluginRead).set();
    }
}

IpcChannel::~IpcChannel() {
    if (role_ == Role::editor) {
        // With the id cleared, a plug-in still mapping the block no longer finds an editor named
        // in it.
        sharedStore(block_->appProcessId, 0U);
        // Plug-ins that come later find no editor; those connected keep what they have open.
        memory_.withdraw();
        for (const char* name : eventNames) {
            try {
                platform::removeName(folder_ / name);
            } catch (const platform::SystemError&) {
            }
        }
    } else {
        // A plug-in that connected since, and a request the editor has not read yet, stay; so
        // does the status the editor left after this plug-in's cancel, for the editor to act on.
        std::uint32_t ownId = platform::currentProcessId();
        // Clears peerProcessId only while it still holds the id compared here, so another plug-in
        // that has taken the place keeps its id.
        std::atomic_ref(block_->peerProcessId).compare_exchange_strong(ownId, 0U);
        // Only a status this side wrote is cleared, and clearStatus keeps even that if a new
        // request has replaced it.
        if (leftStatus_) clearStatus();
    }
}

std::uint32_t& IpcChannel::otherSideId() {
    return role_ == Role::editor ? block_->peerProcessId : block_->appProcessId;
}

bool IpcChannel::isSet(Event which) const {
    return events_[static_cast<std::size_t>(which)].isSet();
}

void IpcChannel::trace(std::string_view operation, std::string_view outcome) const {
    if (!platform::environmentVariable("ORBILINE_DEBUG_IPC")) return;
    std::string text = role_ == Role::editor ? "App: " : "Plugin: ";
    text += operation;
    text += outcome;
    DebugPrint(text);
}

bool IpcChannel::wait(Event awaited, const char* operation) {
    // Handle order fixes result.index: 0 is the other side's cancel, 1 is the awaited event and 2
    // is the peer's process when it can be watched.
    const Event otherCancel = role_ == Role::editor ? Event::pluginCancel : Event::appCancel;
    std::array<platform::WaitHandle, 3> handles{event(otherCancel).waitHandle(),
                                                event(awaited).waitHandle()};
    std::size_t count = 2;
    if (const platform::ProcessWatch* peer = peerProcess()) handles[count++] = peer->waitHandle();

    // Any outcome other than a signalled handle, such as window input, returns false without
    // touching the block or the events.
    const platform::WaitResult result =
        platform::waitForFirst(std::span(handles.data(), count), channelAlone, windowInput_);
    bool done = false;
    if (result.outcome == platform::WaitOutcome::signalled) {
        if (result.index == 0) {
            // The handshake is reset before the status is stored, so the channel is idle by the
            // time the status becomes visible. leftStatus_ lets the destructor clear it later.
            resetHandshake();
            sharedStore(block_->request, statusCancelled);
            leftStatus_ = true;
        } else if (result.index == 1) {
            // Consumes the event, so the next wait for the same direction blocks until the other
            // side sets it again.
            event(awaited).reset();
            done = true;
        } else {
            peerGone();
        }
    }
    if (done) {
        trace(operation, " done");
    } else if (isStatus(sharedLoad(block_->request))) {
        trace(operation, " aborted");
    }
    return done;
}

bool IpcChannel::waitToWrite() {
    // The editor may write once the plug-in has read, and a plug-in once the editor has read.
    return wait(role_ == Role::editor ? Event::pluginRead : Event::appRead, "waitToWrite");
}

bool IpcChannel::waitToRead() {
    return wait(role_ == Role::editor ? Event::pluginWrite : Event::appWrite, "waitToRead");
}

void IpcChannel::doneWriting() {
    event(role_ == Role::editor ? Event::appWrite : Event::pluginWrite).set();
    trace("doneWriting", " finished");
}

void IpcChannel::doneReading() {
    event(role_ == Role::editor ? Event::appRead : Event::pluginRead).set();
    // Along with the event, readDone in the block is set to 1.
    sharedStore(block_->readDone, 1U);
    trace("doneReading", " finished");
}

void IpcChannel::giveBackBuffer() {
    // Sets again the read event that the last waitToWrite consumed, so the next writer still finds
    // the block free.
    event(role_ == Role::editor ? Event::pluginRead : Event::appRead).set();
}

void IpcChannel::cancelPeer() {
    event(role_ == Role::editor ? Event::appCancel : Event::pluginCancel).set();
}

const platform::ProcessWatch* IpcChannel::peerProcess() {
    // Read once, so the comparisons below and the open all use the same id.
    const std::uint32_t id = sharedLoad(otherSideId());
    // Another process has taken the other side's place: the one watched has gone already.
    if (peer_ && id != 0 && id != peer_->processId()) peer_.reset();
    // The open is retried on each call while nothing is watched, so an id written later is picked
    // up. If no process is watched, waits cover only cancel and the awaited event.
    if (!peer_ && id != 0) peer_ = platform::ProcessWatch::open(id);
    return peer_ ? &*peer_ : nullptr;
}

void IpcChannel::setPeerProcessId(std::uint32_t processId) {
    sharedStore(otherSideId(), processId);
}

void IpcChannel::peerGone() {
    // Worked cases for the exchange below: watched 500 and block 500 clears the id and leaves
    // status 10. Watched 500 and block 700 fails with goneId 700 and returns. Watched 500 and
    // block already 0 fails with goneId 0, so the status is still left.
    std::uint32_t goneId = peer_ ? peer_->processId() : 0;
    peer_.reset();
    // When another process has taken the other side's place meanwhile, the handshake is its own.
    if (!std::atomic_ref(otherSideId()).compare_exchange_strong(goneId, 0U) && goneId != 0) return;
    sharedStore(block_->request, statusPeerEnded);
    leftStatus_ = true;
    resetHandshake();
}

void IpcChannel::resetHandshake() {
    // Clearing pending writes and cancels, then setting both read events, frees both directions.
    // This is the same state the editor's constructor starts in.
    for (Event pending : {Event::pluginWrite, Event::appWrite, Event::pluginCancel, Event::appCancel})
        event(pending).reset();
    event(Event::pluginRead).set();
    event(Event::appRead).set();
}

void IpcChannel::clearStatus() {
    for (std::int32_t status : {statusPeerEnded, statusCancelled})
        std::atomic_ref(block_->request).compare_exchange_strong(status, statusHandled);
}

std::optional<std::string> OpenIpcChannel(std::unique_ptr<IpcChannel>& channel) {
    const auto cannotCreate = [](const std::string& reason) {
        return std::string(cannotCreateText) + "\n\n" + reason;
    };
    try {
        const std::filesystem::path folder = platform::runtimeFolder();
        // The lock is taken before the block is created, so a second editor stops without touching
        // the running one's block.
        std::optional<platform::InstanceLock> lock = platform::InstanceLock::tryTake(folder / lockName);
        if (!lock) return alreadyRunningText;
        SharedMemory memory = SharedMemory::create(folder / blockName, sizeof(IpcBlock));
        std::unique_ptr<IpcChannel> created(new IpcChannel(
            IpcChannel::Role::editor, std::move(memory), makeEvents(folder, true), folder,
            platform::currentProcessId()));
        // Moved into the channel so the lock lasts exactly as long as the channel.
        created->instanceLock_ = std::move(lock);
        // Published only after the constructor has written the version, the process id and the
        // initial events.
        created->memory_.publish();
        channel = std::move(created);
    } catch (const platform::RuntimeFolderError& error) {
        return cannotCreate(error.what());
    } catch (const platform::SystemError& error) {
        return cannotCreate(error.what());
    }
    if (channel->block().version != ipcVersion) return versionMismatchText;
    return std::nullopt;
}

PluginConnection OpenPluginChannel(std::uint32_t watchedProcessId) {
    using Failure = PluginConnection::Failure;
    const auto failed = [](Failure failure, std::string detail = {}) {
        return PluginConnection{nullptr, failure, std::move(detail)};
    };
    try {
        const std::filesystem::path folder = platform::runtimeFolder();
        SharedMemory memory = SharedMemory::open(folder / blockName, sizeof(IpcBlock));
        // An empty mapping is reported like a mismatch, since the block cannot be read.
        if (memory.bytes().empty()) return failed(Failure::versionMismatch);
        const auto& block = *reinterpret_cast<const IpcBlock*>(memory.bytes().data());
        // The version is checked before any other field is read.
        if (sharedLoad(block.version) != ipcVersion) return failed(Failure::versionMismatch);
        std::optional<platform::ProcessWatch> editor =
            platform::ProcessWatch::open(sharedLoad(block.appProcessId));
        // The editor's id comes from the block. An id that cannot be watched, or whose process has
        // ended, means no editor.
        if (!editor || editor->ended()) return failed(Failure::noEditor);
        std::unique_ptr<IpcChannel> channel(new IpcChannel(
            IpcChannel::Role::plugin, std::move(memory), makeEvents(folder, false), folder,
            watchedProcessId));
        // The editor's watch is handed to the channel, so peerProcess reuses it while the block
        // still names that id.
        channel->peer_ = std::move(editor);
        return {std::move(channel), Failure::none, {}};
    } catch (const platform::RuntimeFolderError& error) {
        return failed(Failure::unusable, error.what());
    } catch (const platform::SystemError& error) {
        // A block or event that is not found means no editor created one.
        if (error.notFound()) return failed(Failure::noEditor);
        return failed(Failure::unusable, error.what());
    }
}

}  // namespace orbiline
