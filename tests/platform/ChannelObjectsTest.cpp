#include "platform/ChildProcess.h"
#include "platform/InstanceLock.h"
#include "platform/NamedEvent.h"
#include "platform/ProcessWatch.h"
#include "platform/SharedMemory.h"
#include "platform/SystemError.h"
#include "platform/Wait.h"
#include "support/TestSupport.h"
#include "support/WindowInputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <pthread.h>
#include <thread>

namespace orbiline::platform {
namespace {

using namespace std::chrono_literals;

class ChannelObjects : public ::testing::Test {
protected:
    // Every named object lives under a path in the test's own temporary folder.
    std::filesystem::path name(const char* file) const { return folder.path() / file; }
    testing::TemporaryFolder folder;
};

TEST_F(ChannelObjects, EventStaysSetUntilResetHoweverOftenSet) {
    // Setting the event holds until reset: 100 sets count as one state, and both objects opened
    // under the name see it. Resetting twice is harmless.
    NamedEvent made = NamedEvent::create(name("event"));
    NamedEvent opened = NamedEvent::open(name("event"));
    EXPECT_FALSE(opened.isSet());
    for (int i = 0; i < 100; ++i) made.set();
    EXPECT_TRUE(opened.isSet());
    EXPECT_TRUE(made.isSet());
    opened.reset();
    EXPECT_FALSE(made.isSet());
    opened.reset();
    EXPECT_FALSE(made.isSet());
}

TEST_F(ChannelObjects, NewEventIsNotSetWhateverWasLeftUnderItsName) {
    // Creating over a name whose event was set gives an unset event, and opening a plain file or a
    // link under the name throws SystemError.
    NamedEvent::create(name("event")).set();
    EXPECT_FALSE(NamedEvent::create(name("event")).isSet());
    std::ofstream(name("plain")) << "a file";
    EXPECT_THROW(NamedEvent::open(name("plain")), SystemError);
    std::filesystem::create_symlink(name("event"), name("link"));
    EXPECT_THROW(NamedEvent::open(name("link")), SystemError);
}

TEST_F(ChannelObjects, MemoryIsFoundOnlyOncePublishedAndOnlyAtItsSize) {
    SharedMemory made = SharedMemory::create(name("memory"), 1000);
    EXPECT_TRUE(std::all_of(made.bytes().begin(), made.bytes().end(),
                            [](std::byte b) { return b == std::byte{0}; }));
    // The last byte is marked so the same data can be seen through a later open.
    made.bytes()[999] = std::byte{42};
    try {
        // Before publish, open must fail with a not-found error.
        SharedMemory::open(name("memory"), 1000);
        ADD_FAILURE() << "found before it was published";
    } catch (const SystemError& error) {
        EXPECT_TRUE(error.notFound());
    }
    made.publish();
    SharedMemory opened = SharedMemory::open(name("memory"), 1000);
    EXPECT_EQ(opened.bytes()[999], std::byte{42});
    // Opening at a size other than the made one gives an empty byte range rather than an error.
    EXPECT_TRUE(SharedMemory::open(name("memory"), 2000).bytes().empty());
    // withdraw removes the name, but a mapping opened earlier keeps its bytes.
    made.withdraw();
    EXPECT_FALSE(std::filesystem::exists(name("memory")));
    EXPECT_EQ(opened.bytes()[999], std::byte{42});
}

TEST_F(ChannelObjects, LockIsHeldByOneAtATime) {
    std::optional<InstanceLock> first = InstanceLock::tryTake(name("lock"));
    ASSERT_TRUE(first);
    EXPECT_FALSE(InstanceLock::tryTake(name("lock")));
    // Releasing the first lock lets a new taker succeed.
    first.reset();
    EXPECT_TRUE(InstanceLock::tryTake(name("lock")));
}

TEST_F(ChannelObjects, WatchSeesAProcessEndEvenWhenItIsGoneAlready) {
    // Process ids 0 and 0x80000000 give no watch at all.
    EXPECT_FALSE(ProcessWatch::open(0));
    EXPECT_FALSE(ProcessWatch::open(0x80000000u));
    std::optional<ProcessWatch> self = ProcessWatch::open(currentProcessId());
    ASSERT_TRUE(self);
    EXPECT_FALSE(self->ended());

    // The child is killed and reaped; a watch opened before the end sees it, and one opened after
    // reaping still reports ended.
    ChildProcess child = ChildProcess::start("/bin/sleep", {"30"});
    std::optional<ProcessWatch> watch = ProcessWatch::open(child.processId());
    ASSERT_TRUE(watch);
    EXPECT_FALSE(watch->ended());
    child.kill();
    ASSERT_TRUE(child.waitForEnd(10s));
    EXPECT_TRUE(watch->ended());
    std::optional<ProcessWatch> late = ProcessWatch::open(child.processId());
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->ended());
}

// With both events set, the lower index wins, and window input is not consulted while a handle is
// signalled. With none set, the wait lasts the full 100 ms and then reports window input, having
// called the input once.
TEST_F(ChannelObjects, WaitPrefersTheFirstHandleAndTurnsToInputLate) {
    NamedEvent first = NamedEvent::create(name("first"));
    NamedEvent second = NamedEvent::create(name("second"));
    const std::array handles{first.waitHandle(), second.waitHandle()};
    testing::QueuedWindowInput input;

    second.set();
    WaitResult result = waitForFirst(handles, 100ms, &input);
    EXPECT_EQ(result.outcome, WaitOutcome::signalled);
    EXPECT_EQ(result.index, 1u);
    first.set();
    result = waitForFirst(handles, 100ms, &input);
    EXPECT_EQ(result.index, 0u);
    EXPECT_EQ(input.calls, 0);

    first.reset();
    second.reset();
    const auto start = std::chrono::steady_clock::now();
    result = waitForFirst(handles, 100ms, &input);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_EQ(result.outcome, WaitOutcome::windowInput);
    EXPECT_EQ(input.calls, 1);
}

// Interrupts the thread that makes it with a handled signal every few milliseconds, for as
// long as it lives or until `stop`.
class Interrupter {
public:
    // The empty handler makes SIGUSR1 harmless, so each signal only interrupts whatever call the
    // target thread is blocked in.
    Interrupter() {
        struct sigaction handled {};
        handled.sa_handler = [](int) {};
        handled.sa_flags = SA_RESTART;  // poll is never restarted; the test's other calls are
        sigemptyset(&handled.sa_mask);
        ::sigaction(SIGUSR1, &handled, &previous_);
        // The target is the constructing thread, captured before the sender thread starts, and it
        // receives a signal every 5 ms.
        thread_ = std::thread([this, target = ::pthread_self()] {
            while (!stop) {
                ::pthread_kill(target, SIGUSR1);
                std::this_thread::sleep_for(5ms);
            }
        });
    }
    ~Interrupter() {
        // Stop and join before restoring the old handler, so no SIGUSR1 arrives once the empty
        // handler is gone.
        stop = true;
        thread_.join();
        ::sigaction(SIGUSR1, &previous_, nullptr);
    }
    Interrupter(const Interrupter&) = delete;
    Interrupter& operator=(const Interrupter&) = delete;

    // stop is atomic because another thread may set it while the sender thread reads it.
    std::atomic<bool> stop = false;

private:
    struct sigaction previous_ {};
    std::thread thread_;
};

// First, a wait keeps going through signals every 5 ms until the event set at 200 ms ends it. Then
// a 100 ms limit must hold while signals keep coming for 1.5 s: the wait may not restart its time
// at each interruption, so it must end well under 1 s.
TEST_F(ChannelObjects, WaitsInterruptedBySignalsGoOnAndKeepTheirTimeLimit) {
    NamedEvent event = NamedEvent::create(name("event"));
    const std::array handles{event.waitHandle()};
    {
        const Interrupter interrupter;
        std::thread setter([&] {
            std::this_thread::sleep_for(200ms);
            event.set();
        });
        EXPECT_TRUE(waitForAny(handles, 10s));
        setter.join();
    }
    event.reset();
    Interrupter interrupter;
    // The stopper ends the signals only after the 1 s bound, so signals arrive during the whole
    // timed wait.
    std::thread stopper([&] {
        std::this_thread::sleep_for(1500ms);
        interrupter.stop = true;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(waitForAny(handles, 100ms));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    stopper.join();
}

}  // namespace
}  // namespace orbiline::platform
