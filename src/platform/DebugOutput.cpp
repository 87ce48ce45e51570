/*
 * Carries debug texts as Unix datagrams to a socket named in the runtime folder. sendDebugText()
 * sends through one shared sender socket with a one-second send timeout. DebugReceiver blocks
 * SIGINT and SIGTERM and reads them through a signalfd, then takes an instance lock. It binds the
 * socket, replacing a leftover one only when a connect to it is refused. receive() polls the
 * socket and the signalfd together. After a stop signal it shuts the socket for reading and
 * returns the queued texts until none is left, then returns nothing. close() unlinks the socket
 * and drains the pending stop signals before unblocking them.
 */
#include "platform/DebugOutput.h"

#include "platform/RuntimeFolder.h"
#include "platform/SystemError.h"
#include "platform/System.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace orbiline::platform {

namespace {

struct SocketAddress {
    sockaddr_un address{};
    socklen_t size = 0;
};

// The name needs room for its terminating zero; on Linux, sun_path holds 108 bytes, so at most 107
// are accepted.
std::optional<SocketAddress> addressOf(const std::filesystem::path& path) {
    SocketAddress result;
    result.address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof result.address.sun_path) return std::nullopt;
    std::memcpy(result.address.sun_path, text.c_str(), text.size() + 1);
    // The length covers the family field plus the name and its zero.
    result.size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + text.size() + 1);
    return result;
}

const sockaddr* asGeneric(const SocketAddress& socket) {
    return reinterpret_cast<const sockaddr*>(&socket.address);
}

Descriptor datagramSocket() { return Descriptor(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)); }

Descriptor makeSender() {
    Descriptor sender = datagramSocket();
    // A one-second SO_SNDTIMEO limits how long sendto waits while the receiver's queue is full.
    const timeval patience{1, 0};
    if (sender.valid()) ::setsockopt(sender.get(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    return sender;
}

// The same set is used both to block the signals and to create the signalfd.
sigset_t stopSignals() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    return stops;
}

// True when a stop signal was waiting.
bool takeStopSignals(int signals) {
    bool taken = false;
    signalfd_siginfo info{};
    while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) taken = true;
    return taken;
}

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what) {
    throw DebugReceiverError("Cannot receive debug output at " + path.string() + ": " + what + ".");
}

}  // namespace

bool sendDebugText(std::string_view text) {
    std::filesystem::path folder;
    try {
        folder = runtimeFolder();
    } catch (const RuntimeFolderError&) {
        return false;
    }
    const std::optional<SocketAddress> receiver = addressOf(folder / debugReceiverName);
    // The sender is created once, on the first call, and shared by every later call; a failed
    // creation is not retried.
    static const Descriptor sender = makeSender();
    if (!receiver || !sender.valid()) return false;
    // The text is cut to at most debugTextLimit bytes.
    if (text.size() > debugTextLimit) text = text.substr(0, debugTextLimit);
    for (;;) {
        if (::sendto(sender.get(), text.data(), text.size(), MSG_NOSIGNAL, asGeneric(*receiver),
                     receiver->size) >= 0) {
            return true;
        }
        // Any error other than EINTR, including the timeout and no bound receiver, gives false.
        if (errno != EINTR) return false;
    }
}

DebugReceiver::DebugReceiver() {
    try {
        // A throwing constructor gets no destructor call, so close() is run here to unblock the
        // signals and unlink a socket it has bound.
        open();
    } catch (...) {
        close();
        throw;
    }
}

DebugReceiver::~DebugReceiver() { close(); }

void DebugReceiver::open() {
    path_ = runtimeFolder() / debugReceiverName;
    const std::optional<SocketAddress> address = addressOf(path_);
    if (!address) fail(path_, "the name is too long for a socket");

    // Held back from the start, so that a stop at any moment ends in a clean exit.
    const sigset_t stops = stopSignals();
    // The signals must be blocked before the signalfd can take them; otherwise their default
    // action would end the process. pthread_sigmask only changes the calling thread's mask.
    if (::pthread_sigmask(SIG_BLOCK, &stops, nullptr) != 0) fail(path_, "the stop signals cannot be caught");
    signalsBlocked_ = true;
    signals_ = Descriptor(::signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK));
    if (!signals_.valid()) fail(path_, lastSystemErrorText());
    std::signal(SIGPIPE, SIG_IGN);

    // The lock tells a stale socket from a live one without a race between two viewers.
    try {
        // The lock is taken before binding, so two starting viewers cannot both judge the same
        // socket stale.
        lock_ = InstanceLock::tryTake(runtimeFolder() / (std::string(debugReceiverName) + ".lock"));
    } catch (const SystemError& error) {
        fail(path_, std::string("its lock file cannot be used: ") + error.what());
    }
    if (!lock_) fail(path_, "another viewer is already receiving it");

    socket_ = datagramSocket();
    if (!socket_.valid()) fail(path_, lastSystemErrorText());
    if (::bind(socket_.get(), asGeneric(*address), address->size) != 0) {
        // EADDRINUSE means the name exists; every other bind failure is fatal.
        if (errno != EADDRINUSE) fail(path_, lastSystemErrorText());
        struct stat existing {};
        // lstat does not follow a link, and anything that is not a socket is left alone.
        if (::lstat(path_.c_str(), &existing) != 0 || !S_ISSOCK(existing.st_mode)) {
            fail(path_, "something other than a socket has that name");
        }
        const Descriptor probe = datagramSocket();
        // connect succeeds only while some program has a socket bound at the name.
        if (probe.valid() && ::connect(probe.get(), asGeneric(*address), address->size) == 0) {
            fail(path_, "another program is already receiving it");
        }
        // ECONNREFUSED means a socket file with nobody bound to it, which is removed before
        // binding again.
        if (errno != ECONNREFUSED) fail(path_, lastSystemErrorText());
        ::unlink(path_.c_str());
        if (::bind(socket_.get(), asGeneric(*address), address->size) != 0) fail(path_, lastSystemErrorText());
    }
    // bound_ is set only after a successful bind, so close() unlinks only a socket this object
    // bound.
    bound_ = true;
    if (::chmod(path_.c_str(), 0600) != 0) fail(path_, lastSystemErrorText());
}

void DebugReceiver::close() {
    if (bound_) ::unlink(path_.c_str());
    bound_ = false;
    if (signalsBlocked_) {
        // A stop that came meanwhile has been answered by going; it must not strike on unblocking.
        if (signals_.valid()) takeStopSignals(signals_.get());
        const sigset_t stops = stopSignals();
        ::pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
        signalsBlocked_ = false;
    }
}

std::optional<std::string> DebugReceiver::receive() {
    if (stopped_) return std::nullopt;
    // One spare byte fits a text of the full limit plus a zero byte its sender added: 65000 + 1.
    std::vector<char> buffer(debugTextLimit + 1);
    for (;;) {
        // After a stop, polling is skipped and the queue is only drained.
        if (!stopRequested_) {
            // Both descriptors are awaited with no time limit.
            pollfd waits[2] = {{socket_.get(), POLLIN, 0}, {signals_.get(), POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR) continue;
                throw DebugReceiverError("Waiting for debug output failed: " + lastSystemErrorText() + ".");
            }
            // revents may be set although no signal can be read, so the stop is taken only when
            // one was actually read.
            if (waits[1].revents != 0 && takeStopSignals(signals_.get())) {
                stopRequested_ = true;
                // Senders are refused from now on, so that one that keeps sending cannot hold
                // the viewer past the stop; the texts queued already are still delivered.
                ::shutdown(socket_.get(), SHUT_RD);
            }
        }
        // poll may have woken for the signalfd alone, so recv must not block.
        const ssize_t size = ::recv(socket_.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (size < 0) {
            if (errno == EINTR) continue;
            if (errno != EAGAIN) {
                throw DebugReceiverError("Receiving debug output failed: " + lastSystemErrorText() + ".");
            }
            // EAGAIN after a stop means the queue is drained; stopped_ makes later calls return
            // nothing at once.
            if (stopRequested_) {
                stopped_ = true;
                return std::nullopt;
            }
            // Before a stop, an empty queue sends the loop back to poll.
            continue;
        }
        std::string text(buffer.data(), static_cast<std::size_t>(size));
        // Only one trailing zero byte is removed.
        if (!text.empty() && text.back() == '\0') text.pop_back();
        return text;
    }
}

}  // namespace orbiline::platform
