/*
 * Checks how errors and debug texts reach the user through a scripted message interface. ErrorBox
 * puts an optional context before the system's text for errno and keeps the whole message within
 * 259 bytes, cutting only between whole UTF-8 characters. With no receiver, DebugPrint shows each
 * text in its own box. Once a receiver has been found, texts go to receivers and never to boxes
 * again, so the DebugPrint tests depend on running in order within one process.
 */
#include "platform/DebugOutput.h"
#include "platform/System.h"
#include "shell/ErrorReport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

namespace orbiline {
namespace {

using platform::MessageButtons;
using platform::MessageIcon;

// Every message from the program has the executable's path as its caption, an OK button alone and
// no icon.
void expectProgramMessage(const platform::MessageBoxRequest& shown, const std::string& text) {
    EXPECT_EQ(shown.text, text);
    EXPECT_EQ(shown.caption, platform::executablePath());
    EXPECT_EQ(shown.buttons, MessageButtons::ok);
    EXPECT_EQ(shown.icon, MessageIcon::none);
}

TEST(ErrorBoxTest, ContextAndTheSystemsTextFitIn259Bytes) {
    const std::string missing = "No such file or directory";
    const std::string euro = "\xE2\x82\xAC";  // three bytes
    struct Case {
        const char* name;
        std::optional<std::string> context;
        int error;
        std::string expected;
    };
    // 300 bytes is more than fits, so the cut shows.
    const std::string longContext(300, 'c');
    const std::string euros = [&] {
        std::string text;
        for (int i = 0; i < 100; ++i) text += euro;
        return text;
    }();
    // The long ASCII context keeps 259 - 2 - 25 = 232 bytes; the euro text keeps only 231 bytes,
    // because a 78th character would not fit whole.
    const Case cases[] = {
        {"context", "Cannot start the paint program", ENOENT,
         "Cannot start the paint program:\n" + missing},
        {"no context", std::nullopt, ENOENT, missing},
        {"error 0 is success", std::nullopt, 0, "Success"},
        {"long context is cut", longContext, ENOENT,
         std::string(259 - 2 - missing.size(), 'c') + ":\n" + missing},
        // 232 bytes are left for the context: 77 whole characters.
        {"cut between characters", euros, ENOENT, euros.substr(0, 77 * 3) + ":\n" + missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScriptedUserInterface ui;
        // Set just before the call, since ErrorBox takes the system's text from errno.
        errno = c.error;
        ErrorBox(c.context ? c.context->c_str() : nullptr);
        ASSERT_EQ(ui.shown.size(), 1u);
        expectProgramMessage(ui.shown[0], c.expected);
        EXPECT_LE(ui.shown[0].text.size(), 259u);
    }
}

class DebugPrintTest : public ::testing::Test {
protected:
    // Gives each debug test a runtime folder of its own.
    testing::PrivateRuntimeFolder runtime_;
};

// Must come before any test that lets the process find a receiver: that is kept for the run.
TEST_F(DebugPrintTest, WithoutAReceiverEachTextHasItsOwnBox) {
    testing::ScriptedUserInterface ui;
    errno = ENOENT;
    DebugPrint("IpcChannel: waitToRead %d", 10);
    DebugPrint(std::string("second"));
    // Printing must leave errno as it found it.
    EXPECT_EQ(errno, ENOENT);
    ASSERT_EQ(ui.shown.size(), 2u);
    expectProgramMessage(ui.shown[0], "IpcChannel: waitToRead 10");
    expectProgramMessage(ui.shown[1], "second");
}

TEST_F(DebugPrintTest, AReceiverGetsTheTextsAndOnceFoundNeverFallsBackToBoxes) {
    testing::ScriptedUserInterface ui;
    {
        platform::DebugReceiver receiver;
        DebugPrint("%s=%u", "shiftAmount", 45u);
        // Longer than debugTextLimit, so the receiver gets only the first debugTextLimit bytes.
        DebugPrint(std::string(platform::debugTextLimit + 10, 'x'));
        EXPECT_EQ(receiver.receive(), "shiftAmount=45");
        EXPECT_EQ(receiver.receive(), std::string(platform::debugTextLimit, 'x'));
    }
    // With the receiver gone, the text is dropped and no box is shown.
    DebugPrint("after the viewer went");
    EXPECT_TRUE(ui.shown.empty());

    // A new receiver gets texts again.
    platform::DebugReceiver restarted;
    DebugPrint("to the new viewer");
    EXPECT_EQ(restarted.receive(), "to the new viewer");
}

}  // namespace
}  // namespace orbiline
