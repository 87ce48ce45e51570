#include "platform/DebugOutput.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

namespace orbiline {
namespace {

TEST(DebugReceiver, DeliversTheTextsSentBeforeAStopAndRefusesLaterOnes) {
    const testing::PrivateRuntimeFolder runtime;
    platform::DebugReceiver receiver;
    ASSERT_TRUE(platform::sendDebugText("before"));
    ASSERT_EQ(std::raise(SIGTERM), 0);  // held back by the receiver
    EXPECT_EQ(receiver.receive(), "before");
    // A program that keeps sending cannot hold the viewer past the stop.
    EXPECT_FALSE(platform::sendDebugText("after"));
    EXPECT_EQ(receiver.receive(), std::nullopt);
}

}  // namespace
}  // namespace orbiline
