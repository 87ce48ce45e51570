/*
 * Runs the plug-in helper program as real child processes against an IPC channel opened inside the
 * test process, and checks requests, pictures, view angles and exit statuses on both sides. The
 * PluginProcess fixture opens the editor end in SetUp and gives each child its own numbered output
 * and error files. It pulls requests through receiveNextRequest, which skips the end notices of
 * earlier plug-ins. Each test follows one order: start the child, receive or wait on the editor
 * side, answer or cancel, then finish the child and check what it wrote. Several tests end with a
 * fresh request to show the channel still works.
 */
#include "ChannelTestSupport.h"

#include "platform/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <thread>

namespace orbiline {
namespace {

using namespace std::chrono_literals;
using platform::ChildProcess;
using platform::ProcessEnd;
using testing::randomPicture;

// Radians in one degree, pi times 1/180; angles the plug-in takes in degrees are compared in
// radians on the editor side.
constexpr float degrees = 3.1415927f * 0.0055555557f;

// Whether done() comes true within 20 seconds, looked at every millisecond.
bool eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // done() is checked before the deadline, so a condition that is already true returns at once
    // without sleeping; on timeout the caller gets false and decides whether that is a failure.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

std::string fileText(const std::filesystem::path& path) {
    // Reads the whole file as bytes, so captured output and errors can be compared exactly and
    // printed in failure messages.
    const std::vector<unsigned char> bytes = testing::readFileBytes(path.string());
    return {bytes.begin(), bytes.end()};
}

// The editor runs in the test's own process; plug-ins and other editors are real processes.
class PluginProcess : public ::testing::Test {
protected:
    // Every test starts with the editor end already open;
    // EditorKilledLeavesNothingThatStopsTheNext drops it and calls openEditor again to reopen it.
    void SetUp() override { openEditor(); }

    void openEditor() {
        // An empty optional from OpenIpcChannel is what counts as success here.
        ASSERT_EQ(OpenIpcChannel(editor), std::nullopt);
        editor->setWindowInput(&input);
    }

    ChildProcess start(const char* program, const std::vector<std::string>& arguments) {
        // The count goes up before the files are named, so each child gets fresh out<n> and err<n>
        // files and output() and errors() afterwards refer to the latest child; the first child
        // writes out1 and err1.
        ++started;
        return ChildProcess::start(program, arguments, {output(), errors()});
    }
    ChildProcess plugin(const std::vector<std::string>& arguments) {
        return start(ORBILINE_PLUGIN_PROGRAM, arguments);
    }
    std::filesystem::path output() const { return files.path() / ("out" + std::to_string(started)); }
    std::filesystem::path errors() const { return files.path() / ("err" + std::to_string(started)); }

    static ProcessEnd finish(ChildProcess& child) {
        const std::optional<ProcessEnd> end = child.waitForEnd(20s);
        // A child still running after 20 seconds is killed and reported, and the returned end is
        // marked killed so any expectation of a normal end also fails.
        if (!end) {
            child.kill();
            ADD_FAILURE() << "the process did not end";
            return {true, 0};
        }
        return *end;
    }

    // The next request, past the ends of plug-ins that came before, as the main loop sees them.
    std::optional<testing::ReceivedRequest> receiveNextRequest() {
        for (;;) {
            std::optional<testing::ReceivedRequest> received = testing::receiveRequest(*editor);
            // Only a peer-ended status is cleared and retried; any other status without a request
            // comes back as nullopt so the test can fail on it.
            if (received || editor->block().request != statusPeerEnded) return received;
            editor->clearStatus();
        }
    }

    // A plug-in's request after whatever went before reaches the editor, and the plug-in ends well.
    void expectRequestGetsThrough() {
        // Request code 20 is sent without a picture, so only the code and a clean exit with status
        // 0 are checked.
        ChildProcess child = plugin({"send", "--request", "20"});
        const std::optional<testing::ReceivedRequest> received = receiveNextRequest();
        ASSERT_TRUE(received);
        EXPECT_EQ(received->first.code, 20);
        // The child's error file is printed on failure to show why it ended badly.
        EXPECT_EQ(finish(child), (ProcessEnd{false, 0})) << fileText(errors());
    }

    std::string picture(const char* name, const RGBPicture& content) {
        // Writes the picture into the temporary folder and returns its path, ready to pass to the
        // plug-in after --picture.
        const std::string path = files.file(name);
        writeRGBPicture(path, content);
        return path;
    }

    testing::PrivateRuntimeFolder folder;
    testing::TemporaryFolder files;
    testing::PatientWindowInput input;
    // Declared after input, files and folder so it is destroyed first, while the window input
    // whose address it holds still exists.
    std::unique_ptr<IpcChannel> editor;
    // Number of children started so far, used as the suffix of their output and error file names.
    int started = 0;
};

// One parameter set: the picture size and how many tiles the editor should receive for it.
struct RoundTrip {
    ImageSize size;
    int tiles;
};

// Lets gtest print a parameter as its size when a case fails.
void PrintTo(const RoundTrip& trip, std::ostream* out) {
    *out << trip.size.width << " x " << trip.size.height;
}

class PicturesBothWays : public PluginProcess, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(PicturesBothWays, TurnRequestWithPictureIsAnsweredWithTheNewView) {
    // Seed 7 here and seed 8 for the answer keep the two pictures different, so a picture merely
    // echoed back would not pass.
    const RGBPicture sent = randomPicture(GetParam().size, 7);
    const std::string answerFile = files.file("answer.bmp");
    ChildProcess child = plugin({"send", "--request", "21", "--view", "90", "10", "--turn", "1", "-0.5",
                                 "--picture", picture("sent.bmp", sent), "--receive", answerFile});

    const std::optional<testing::ReceivedRequest> received = receiveNextRequest();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->first.code, 21);
    EXPECT_TRUE(received->first.hasImage);
    EXPECT_EQ(received->tiles, GetParam().tiles);
    // The plug-in's --view 90 10 arrives with the horizontal angle negated, -90 degrees, and the
    // vertical one unchanged.
    EXPECT_FLOAT_EQ(received->first.viewH, -90 * degrees);
    EXPECT_FLOAT_EQ(received->first.viewV, 10 * degrees);
    EXPECT_EQ(received->first.turnH, 1.0f);
    EXPECT_EQ(received->first.turnV, -0.5f);
    EXPECT_EQ(received->picture.size, sent.size);
    EXPECT_TRUE(received->picture.pixels == sent.pixels);

    RGBPicture answer = randomPicture(GetParam().size, 8);
    // The answer is sent at -135 degrees horizontally, and the plug-in prints heading 135: the
    // same negation in the other direction.
    ASSERT_TRUE(testing::sendView(*editor, answer, -135 * degrees, 20 * degrees));
    EXPECT_EQ(finish(child), (ProcessEnd{false, 0})) << fileText(errors());
    EXPECT_EQ(fileText(output()), "view 135 20\n");
    const RGBPicture written = readRGBPicture(answerFile);
    EXPECT_EQ(written.size, answer.size);
    EXPECT_TRUE(written.pixels == answer.pixels);
}

// Includes a 0 x 0 picture, which is still expected to travel as one tile; test names come from
// the size, such as 600x300.
INSTANTIATE_TEST_SUITE_P(Sizes, PicturesBothWays,
                         ::testing::Values(RoundTrip{{600, 300}, 6}, RoundTrip{{256, 256}, 1},
                                           RoundTrip{{0, 0}, 1}),
                         [](const ::testing::TestParamInfo<RoundTrip>& param) {
                             return std::to_string(param.param.size.width) + "x" +
                                    std::to_string(param.param.size.height);
                         });

TEST_F(PluginProcess, AnglesOfAnyValueFromTheEditorAreShownOrRefused) {
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float viewH, viewV;
        // Huge finite angles are expected to be folded into a heading and a clamped pitch with
        // exit status 0, while a NaN in either angle gives exit status 6.
        int status;
    } cases[] = {{1e30f, -1e30f, 0}, {-3e9f, 2e9f, 0}, {notANumber, 0, 6}, {0, notANumber, 6}};
    for (const auto& angles : cases) {
        SCOPED_TRACE(::testing::Message() << angles.viewH << ", " << angles.viewV);
        const std::string answerFile = files.file("answer.bmp");
        // Removed each round so the existence check below sees only what this round's child wrote.
        std::filesystem::remove(answerFile);
        ChildProcess child =
            plugin({"send", "--request", "21", "--size", "2", "2", "--receive", answerFile});
        ASSERT_TRUE(receiveNextRequest());
        RGBPicture answer = randomPicture({2, 2});
        ASSERT_TRUE(testing::sendView(*editor, answer, angles.viewH, angles.viewV));
        EXPECT_EQ(finish(child), (ProcessEnd{false, angles.status})) << fileText(errors());
        if (angles.status != 0) {
            // A refused view leaves no answer file behind.
            EXPECT_EQ(fileText(errors()), "orbiline-plugin: Orbiline sent a view that makes no sense\n");
            EXPECT_FALSE(std::filesystem::exists(answerFile));
            continue;
        }
        int heading = -1, pitch = 0;
        char end = 0;
        // The %c has to read the newline after the pitch, so a count of 3 shows that nothing else
        // follows the two numbers.
        EXPECT_EQ(std::sscanf(fileText(output()).c_str(), "view %d %d%c", &heading, &pitch, &end), 3)
            << fileText(output());
        EXPECT_TRUE(0 <= heading && heading < 360) << heading;
        // Pitch ends at +90 or -90 by the sign of viewV: -1e30 gives -90 and 2e9 gives 90.
        EXPECT_EQ(pitch, angles.viewV > 0 ? 90 : -90);
        EXPECT_EQ(end, '\n');
        EXPECT_TRUE(std::filesystem::exists(answerFile));
    }
}

TEST_F(PluginProcess, RequestWithoutPictureIsOneEmptyTile) {
    // Without --picture the request still arrives as one tile, but with no image data and with the
    // size given by --size.
    ChildProcess child = plugin({"send", "--request", "16", "--view", "270", "-30", "--path",
                                 "maps/sky ft.tga", "--size", "640", "480"});
    const std::optional<testing::ReceivedRequest> received = receiveNextRequest();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->tiles, 1);
    EXPECT_EQ(received->first.code, 16);
    EXPECT_FALSE(received->first.hasImage);
    EXPECT_TRUE(received->first.tile.empty());
    EXPECT_EQ(received->first.picture, (ImageSize{640, 480}));
    EXPECT_EQ(received->first.path, "maps/sky ft.tga");
    // --view 270 arrives as 90 degrees, the negated -270 wrapped by a full turn.
    EXPECT_FLOAT_EQ(received->first.viewH, 90 * degrees);
    EXPECT_FLOAT_EQ(received->first.viewV, -30 * degrees);
    EXPECT_EQ(finish(child), (ProcessEnd{false, 0})) << fileText(errors());
}

TEST_F(PluginProcess, SecondEditorIsRefusedAndTheFirstGoesOn) {
    ChildProcess second = start(IPC_EDITOR_STAND_IN, {});
    EXPECT_EQ(finish(second), (ProcessEnd{false, 1}));
    EXPECT_EQ(fileText(errors()), std::string(testing::alreadyRunningText) + "\n");
    EXPECT_EQ(fileText(output()), "");

    // The refused second editor must not disturb the channel that the first one holds.
    expectRequestGetsThrough();
}

TEST_F(PluginProcess, PluginKilledDuringATransferLeavesTheChannelIdle) {
    ChildProcess child = plugin({"send", "--request", "18", "--picture",
                                 picture("large.bmp", randomPicture({2048, 2048}))});
    // Waits until the 2048 x 2048 transfer has started, so the kill lands in the middle of it.
    ASSERT_TRUE(editor->waitToRead());
    child.kill();
    EXPECT_EQ(finish(child).killed, true);
    // doneReading is still called after the kill, so the editor side finishes the read it began.
    editor->doneReading();

    // The next wait reports the plug-in's end instead of data: status peer-ended, no peer process
    // id, and both read events set, which leaves the channel idle.
    EXPECT_FALSE(editor->waitToRead());
    const IpcBlock& block = editor->block();
    EXPECT_EQ(block.request, statusPeerEnded);
    EXPECT_EQ(block.peerProcessId, 0u);
    EXPECT_TRUE(editor->isSet(IpcChannel::Event::pluginRead));
    EXPECT_TRUE(editor->isSet(IpcChannel::Event::appRead));
    // Clearing the status is what lets the next plug-in's transfer through.
    editor->clearStatus();

    const RGBPicture sent = randomPicture({600, 300}, 3);
    ChildProcess next = plugin({"send", "--request", "18", "--picture", picture("next.bmp", sent)});
    const std::optional<testing::ReceivedRequest> received = receiveNextRequest();
    ASSERT_TRUE(received);
    // 600 x 300 arrives as 6 tiles, as in PicturesBothWays.
    EXPECT_EQ(received->tiles, 6);
    EXPECT_TRUE(received->picture.pixels == sent.pixels);
    EXPECT_EQ(finish(next), (ProcessEnd{false, 0})) << fileText(errors());
}

TEST_F(PluginProcess, EditorCancelsWhileThePluginWaitsForTheView) {
    ChildProcess child = plugin({"send", "--request", "21", "--size", "300", "200", "--receive",
                                 files.file("never.bmp")});
    ASSERT_TRUE(receiveNextRequest());
    // The editor cancels after taking the request and before sending any view; the plug-in then
    // exits with status 4 and writes no answer file.
    editor->cancelPeer();
    EXPECT_EQ(finish(child), (ProcessEnd{false, 4}));
    EXPECT_EQ(fileText(errors()), "orbiline-plugin: Orbiline cancelled\n");
    EXPECT_FALSE(std::filesystem::exists(files.file("never.bmp")));

    expectRequestGetsThrough();
}

TEST_F(PluginProcess, PluginCancelsWhileTheEditorWaits) {
    ChildProcess child = plugin({"cancel"});
    // A plug-in that only cancels makes the editor's wait return false with status cancelled,
    // which the editor must clear before the next request.
    EXPECT_FALSE(editor->waitToRead());
    EXPECT_EQ(editor->block().request, statusCancelled);
    editor->clearStatus();
    EXPECT_EQ(finish(child), (ProcessEnd{false, 0})) << fileText(errors());

    const RGBPicture sent = randomPicture({300, 300}, 5);
    ChildProcess next = plugin({"send", "--request", "19", "--picture", picture("next.bmp", sent)});
    const std::optional<testing::ReceivedRequest> received = receiveNextRequest();
    ASSERT_TRUE(received);
    // A 300 x 300 picture is expected as 4 tiles.
    EXPECT_EQ(received->tiles, 4);
    EXPECT_TRUE(received->picture.pixels == sent.pixels);
    EXPECT_EQ(finish(next), (ProcessEnd{false, 0})) << fileText(errors());
}

TEST_F(PluginProcess, PluginInPlaceOfAnEndedPeerIsNotCutOff) {
    // The editor watches a paint program it started, which ends; a plug-in connects before the
    // editor waits again.
    ChildProcess paintProgram = start("/bin/sleep", {"30"});
    editor->setPeerProcessId(paintProgram.processId());
    // With zero patience, waitToRead returns false at once and leaves the editor watching the
    // paint program.
    testing::PatientWindowInput impatient(0ms);
    editor->setWindowInput(&impatient);
    EXPECT_FALSE(editor->waitToRead());
    ASSERT_NE(editor->peerProcess(), nullptr);
    paintProgram.kill();
    // The paint program has ended but the editor has not waited since; the plug-in below connects
    // in this gap.
    finish(paintProgram);

    const RGBPicture sent = randomPicture({600, 300}, 9);
    ChildProcess child = plugin({"send", "--request", "18", "--picture", picture("sent.bmp", sent)});
    // Polls the shared block until the plug-in's process id appears in it, which shows the plug-in
    // connected and was not cut off as if it were the ended peer.
    ASSERT_TRUE(eventually([&] { return editor->block().peerProcessId == child.processId(); }))
        << "the plug-in never connected: " << fileText(errors());
    // Patient input is restored before receiving, and testing::receiveRequest is called directly,
    // because receiveNextRequest would clear a peer-ended status instead of letting the assert
    // below report it.
    editor->setWindowInput(&input);
    const std::optional<testing::ReceivedRequest> received = testing::receiveRequest(*editor);
    ASSERT_TRUE(received) << "request " << editor->block().request;
    EXPECT_EQ(received->tiles, 6);
    EXPECT_TRUE(received->picture.pixels == sent.pixels);
    EXPECT_EQ(finish(child), (ProcessEnd{false, 0})) << fileText(errors());
}

TEST_F(PluginProcess, EditorKilledLeavesNothingThatStopsTheNext) {
    editor.reset();
    ChildProcess killed = start(IPC_EDITOR_STAND_IN, {});
    // Kept because output() names a different file once the next child starts.
    const std::filesystem::path killedOutput = output();
    eventually([&] { return fileText(killedOutput) == "ready\n"; });
    ASSERT_EQ(fileText(killedOutput), "ready\n");
    killed.kill();
    EXPECT_EQ(finish(killed).killed, true);

    const auto before = std::chrono::steady_clock::now();
    ChildProcess turnedAway = plugin({"send", "--request", "20"});
    // With the editor killed, the plug-in must give up with status 3 in under 5 seconds instead of
    // waiting on what the dead editor left.
    EXPECT_EQ(finish(turnedAway), (ProcessEnd{false, 3}));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    EXPECT_EQ(fileText(errors()), "orbiline-plugin: Orbiline is not running\n");

    // Reopening in the test process must succeed after the kill, and requests must get through
    // again.
    openEditor();
    expectRequestGetsThrough();
}

}  // namespace
}  // namespace orbiline
