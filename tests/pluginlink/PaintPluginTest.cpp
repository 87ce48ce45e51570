/*
 * Tests runPluginCommand, the plug-in's side of each paint-program command, against a real channel
 * whose editor side the test plays. FakeImage stands for the picture open in the paint program and
 * records each replacement and each picture opened as new. Run holds the command's future, so that
 * a test stopping early cancels the plug-in instead of hanging. A command returns the text shown
 * to the artist, empty on success. Corner tags mark a picture as the view the editor handed out.
 */
#include "ChannelTestSupport.h"

#include "pluginlink/PaintPlugin.h"
#include "platform/ProcessWatch.h"
#include "view/ViewTag.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstring>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orbiline {
namespace {

using namespace std::chrono_literals;
using Event = IpcChannel::Event;
using testing::randomPicture;

// The exact texts the artist is shown; the tests compare them in full.
constexpr const char* notRunning =
    "Orbiline is not running.\n\nStart Orbiline, then use this command again.";
constexpr const char* refused = "Orbiline refused the request.\n\nThe picture is unchanged.";
constexpr const char* notTheView =
    "This picture is not the view that Orbiline handed out last, so there is no view to turn.\n\n"
    "Use \"Paint this view\" in Orbiline to hand out a view.\n\nThe picture is unchanged.";
constexpr const char* busy =
    "Another Orbiline command is still running.\n\nWait for it to end, then use this command "
    "again.\n\nThe picture is unchanged.";
constexpr const char* unusableView =
    "Orbiline answered with a view that cannot be used.\n\nThe picture is unchanged.";

// Angles between the tag's steps: only the block carries them exactly.
constexpr float handedH = 0.1234567f;
constexpr float handedV = -0.7654321f;

// The picture open in the paint program, recording what a command does to it.
class FakeImage final : public PaintProgramImage {
public:
    explicit FakeImage(RGBPicture initial) : picture(std::move(initial)) {}
    ImageSize size() const override { return picture.size; }
    RGBPicture read() override {
        // Lets a test make reading throw, to see that the block is given back.
        if (readFails) throw std::runtime_error("GIMP could not read the picture.");
        return picture;
    }
    void replace(const RGBPicture& replacement) override {
        replaced.push_back(replacement);
        picture = replacement;
    }
    void openAsNew(const RGBPicture& opened) override { openedAsNew.push_back(opened); }

    RGBPicture picture;
    bool readFails = false;
    std::vector<RGBPicture> replaced;
    std::vector<RGBPicture> openedAsNew;
};

// Takes the picture by value and returns a tagged copy, leaving the caller's picture as it was.
RGBPicture tagged(RGBPicture picture, float h, float v) {
    writeViewTag(picture, h, v);
    return picture;
}

// Comparing bit patterns demands the exact float, not just one that compares equal; it would also
// tell -0 from 0.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(PaintPluginWithoutEditor, EveryCommandSaysSoAndLeavesThePicture) {
    testing::PrivateRuntimeFolder folder;
    // Every command, activate included, must give the same text without touching the picture.
    for (PluginCommand command : {PluginCommand::activate, PluginCommand::left, PluginCommand::right,
                                  PluginCommand::up, PluginCommand::down}) {
        SCOPED_TRACE(commandInfo(command).procedure);
        FakeImage image(randomPicture({40, 30}));
        // The parent process stands for the paint program, as in the fixture below.
        EXPECT_EQ(runPluginCommand(command, image, platform::parentProcessId()), notRunning);
        EXPECT_TRUE(image.replaced.empty());
        EXPECT_TRUE(image.openedAsNew.empty());
    }
}

// The editor's side is played by the test on a real channel; each command runs in a thread of its
// own, on behalf of a paint program that is not the test's process.
class PaintPlugin : public ::testing::Test {
protected:
    // A command running; a test that stops early cancels it rather than wait for it for ever.
    class Run {
    public:
        Run(IpcChannel& editor, std::future<std::string> result)
            : editor_(editor), result_(std::move(result)) {}
        Run(Run&&) = default;
        // A future from std::async blocks in its destructor until the thread ends. Cancelling
        // first lets a thread still waiting on the channel return.
        ~Run() {
            if (result_.valid() && result_.wait_for(0s) != std::future_status::ready) editor_.cancelPeer();
        }
        // After 20 s the command is cancelled, and get then waits for it to end. get also rethrows
        // anything the command threw, as the unreadable-picture test relies on.
        std::string end() {
            if (result_.wait_for(20s) != std::future_status::ready) {
                ADD_FAILURE() << "the command did not end";
                editor_.cancelPeer();
            }
            return result_.get();
        }

    private:
        IpcChannel& editor_;
        std::future<std::string> result_;
    };

    void SetUp() override { openEditor(); }

    void openEditor() {
        // The old channel is closed before the new one opens, since a second editor is refused
        // while one is open.
        editor.reset();
        ASSERT_EQ(OpenIpcChannel(editor), std::nullopt);
        editor->setWindowInput(&input);
    }

    // The image is captured by reference, so it must outlive the returned Run.
    Run run(PluginCommand command, FakeImage& image) {
        return Run(*editor, std::async(std::launch::async, [command, &image, this] {
                       return runPluginCommand(command, image, paintProgram);
                   }));
    }

    // As the editor leaves the block once it has handed out a view.
    void handOut(float h, float v, ImageSize size) {
        IpcBlock& block = editor->block();
        block.viewH = h;
        block.viewV = v;
        block.width = size.width;
        block.height = size.height;
    }

    // The turned view in tiles, as the main loop sends it after a rotate request: the rectangle
    // set to the first tile when the request was served, the angles after the last tile.
    bool answerTurn(RGBPicture& view, float h, float v) {
        // The editor names the first tile when it serves the request, before it writes any tile.
        setTileRect(editor->block(), firstTile(view.size));
        return testing::sendView(*editor, view, h, v);
    }

    // The editor has written a tile that no plug-in has read yet.
    bool tileWaiting() const {
        // Polls every millisecond for up to 5 s until the editor has written a tile that is still
        // unread.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!editor->isSet(Event::appWrite) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return editor->isSet(Event::appWrite);
    }

    // The parent process differs from the test's own, and the first test asserts this. The editor
    // is expected to keep it as its peer.
    const std::uint32_t paintProgram = platform::parentProcessId();
    testing::PrivateRuntimeFolder folder;
    testing::PatientWindowInput input;
    std::unique_ptr<IpcChannel> editor;
};

TEST_F(PaintPlugin, ActivateSendsTheHandedViewWithItsExactAngles) {
    ASSERT_NE(paintProgram, platform::currentProcessId());
    handOut(handedH, handedV, {300, 200});
    FakeImage image(tagged(randomPicture({300, 200}, 3), handedH, handedV));
    Run command = run(PluginCommand::activate, image);

    const std::optional<testing::ReceivedRequest> received = testing::receiveRequest(*editor);
    ASSERT_TRUE(received);
    EXPECT_EQ(command.end(), "");
    EXPECT_EQ(received->first.code, requestActivate);
    EXPECT_TRUE(received->first.hasImage);
    EXPECT_EQ(received->first.option, 2);
    EXPECT_EQ(bits(received->first.viewH), bits(handedH));
    EXPECT_EQ(bits(received->first.viewV), bits(handedV));
    EXPECT_EQ(received->first.turnH, 0);
    EXPECT_EQ(received->first.turnV, 0);
    // 300 × 200 is one row of two tiles, 256 and 44 wide.
    EXPECT_EQ(received->tiles, 2);
    EXPECT_TRUE(received->picture.pixels == image.picture.pixels);
    EXPECT_TRUE(image.replaced.empty());
    EXPECT_TRUE(image.openedAsNew.empty());
    // The editor keeps watching the paint program after the plug-in is gone.
    EXPECT_EQ(editor->block().peerProcessId, paintProgram);
}

TEST_F(PaintPlugin, ActivateOnAPictureThatIsNoViewSendsOnlyTheAngles) {
    // Either no view has been handed out or the picture lacks the tag. In both cases only angles
    // go: one tile, no image, and the picture size of what was handed out (0 × 0 if nothing was).
    const struct {
        const char* name;
        bool handedOut;
        bool taggedPicture;
    } cases[] = {{"tagged picture before any view was handed out", false, true},
                 {"picture without the tag", true, false}};
    for (const auto& activation : cases) {
        SCOPED_TRACE(activation.name);
        const ImageSize handedSize = activation.handedOut ? ImageSize{40, 30} : ImageSize{};
        const float h = activation.handedOut ? handedH : 0, v = activation.handedOut ? handedV : 0;
        handOut(h, v, handedSize);
        RGBPicture picture = randomPicture({40, 30}, 5);
        if (activation.taggedPicture) writeViewTag(picture, h, v);
        FakeImage image(picture);
        Run command = run(PluginCommand::activate, image);

        const std::optional<testing::ReceivedRequest> received = testing::receiveRequest(*editor);
        ASSERT_TRUE(received);
        EXPECT_EQ(command.end(), "");
        EXPECT_EQ(received->first.code, requestActivate);
        EXPECT_FALSE(received->first.hasImage);
        EXPECT_EQ(received->tiles, 1);
        EXPECT_EQ(received->first.picture, handedSize);
        EXPECT_EQ(bits(received->first.viewH), bits(h));
        EXPECT_EQ(bits(received->first.viewV), bits(v));
        EXPECT_TRUE(image.replaced.empty());
    }
}

TEST_F(PaintPlugin, TurnReplacesTheViewWithTheAnsweredOneTaggedWithItsAngles) {
    handOut(handedH, handedV, {300, 200});
    FakeImage image(tagged(randomPicture({300, 200}, 3), handedH, handedV));
    const RGBPicture sent = image.picture;
    Run command = run(PluginCommand::right, image);

    const std::optional<testing::ReceivedRequest> received = testing::receiveRequest(*editor);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->first.code, requestRotate);
    EXPECT_TRUE(received->first.hasImage);
    EXPECT_EQ(received->first.option, 2);
    // A right turn is sent as turnH -1 and an up turn as turnV 1, with the handed-out angles and
    // the whole picture.
    EXPECT_EQ(received->first.turnH, -1);
    EXPECT_EQ(received->first.turnV, 0);
    EXPECT_EQ(bits(received->first.viewH), bits(handedH));
    EXPECT_EQ(bits(received->first.viewV), bits(handedV));
    EXPECT_TRUE(received->picture.pixels == sent.pixels);

    // The answered angles are chosen by the test; the plug-in must tag the answer with them.
    const float turnedH = handedH - 0.7853982f, turnedV = handedV;
    RGBPicture answer = randomPicture({300, 200}, 4);
    ASSERT_TRUE(answerTurn(answer, turnedH, turnedV));
    EXPECT_EQ(command.end(), "");
    ASSERT_EQ(image.replaced.size(), 1u);
    EXPECT_TRUE(image.picture.pixels == tagged(answer, turnedH, turnedV).pixels);
    EXPECT_TRUE(image.openedAsNew.empty());

    // The turned view is the one handed out now: the next turn takes it. The editor refuses
    // that one while the plug-in waits for the view, which leaves the picture.
    const RGBPicture turned = image.picture;
    Run next = run(PluginCommand::up, image);
    const std::optional<testing::ReceivedRequest> nextRequest = testing::receiveRequest(*editor);
    ASSERT_TRUE(nextRequest);
    EXPECT_TRUE(nextRequest->first.hasImage);
    EXPECT_EQ(nextRequest->first.turnV, 1);
    EXPECT_EQ(bits(nextRequest->first.viewH), bits(turnedH));
    EXPECT_TRUE(nextRequest->picture.pixels == turned.pixels);
    // Cancelling while the plug-in waits for the turned view gives the refusal text and keeps the
    // picture.
    editor->cancelPeer();
    EXPECT_EQ(next.end(), refused);
    EXPECT_EQ(image.replaced.size(), 1u);
    EXPECT_TRUE(image.openedAsNew.empty());
    EXPECT_TRUE(image.picture.pixels == turned.pixels);
}

TEST_F(PaintPlugin, TurnOfAPictureThatIsNoViewIsRefusedAndFreesTheBlock) {
    handOut(handedH, handedV, {40, 30});
    // A rotate code left in the block must not make the plug-in believe a turn is under way.
    editor->block().request = requestRotate;
    FakeImage image(randomPicture({40, 30}, 5));
    const auto before = std::make_unique<IpcBlock>(editor->block());
    // The refused command may enter its process as the peer, but no other byte of the block may
    // change.
    before->peerProcessId = paintProgram;

    EXPECT_EQ(run(PluginCommand::right, image).end(), notTheView);
    EXPECT_TRUE(image.replaced.empty());
    EXPECT_EQ(std::memcmp(before.get(), &editor->block(), sizeof(IpcBlock)), 0);
    EXPECT_FALSE(editor->isSet(Event::pluginWrite));

    // A later command gets through, which shows the refused one gave the block back.
    Run other = run(PluginCommand::activate, image);
    const std::optional<testing::ReceivedRequest> received = testing::receiveRequest(*editor);
    ASSERT_TRUE(received) << "the refused command kept the block";
    EXPECT_EQ(received->first.code, requestActivate);
    EXPECT_EQ(other.end(), "");
}

// After "Paint this view" the editor writes the view's first tile at once and waits for a
// plug-in to read it.
TEST_F(PaintPlugin, ViewTheEditorIsSendingAlreadyOpensAsANewPicture) {
    // The view must be found both on the editor's first connection and after an earlier plug-in.
    for (const bool earlierPlugin : {false, true}) {
        SCOPED_TRACE(earlierPlugin ? "after an earlier plug-in" : "first plug-in of the editor's run");
        openEditor();
        if (earlierPlugin) {
            // The returned connection is a temporary and closes at the end of the statement.
            ASSERT_EQ(OpenPluginChannel(paintProgram).failure, PluginConnection::Failure::none);
        }
        RGBPicture view = randomPicture({300, 200}, 6);
        handOut(0, 0, view.size);
        // As the editor names the first tile before it writes.
        setTileRect(editor->block(), firstTile(view.size));
        std::future<bool> sending = std::async(std::launch::async, [&] {
            return testing::sendView(*editor, view, handedH, handedV);
        });
        ASSERT_TRUE(tileWaiting()) << "the first tile waits for a plug-in";

        FakeImage image(randomPicture({40, 30}, 7));
        const RGBPicture unchanged = image.picture;
        Run command = run(PluginCommand::activate, image);
        EXPECT_EQ(command.end(), "");
        ASSERT_EQ(sending.wait_for(20s), std::future_status::ready);
        EXPECT_TRUE(sending.get());
        ASSERT_EQ(image.openedAsNew.size(), 1u);
        // The new picture is the view tagged with the angles sent after the last tile, while the
        // open picture is left alone.
        EXPECT_TRUE(image.openedAsNew.front().pixels == tagged(view, handedH, handedV).pixels);
        EXPECT_TRUE(image.replaced.empty());
        EXPECT_TRUE(image.picture.pixels == unchanged.pixels);
    }
}

// A failure between taking the block and writing into it must give the block back: the editor
// and every later command would wait for it for ever.
TEST_F(PaintPlugin, APictureThatCannotBeReadLeavesTheBlockToTheNextCommand) {
    handOut(handedH, handedV, {40, 30});
    FakeImage failing(tagged(randomPicture({40, 30}, 3), handedH, handedV));
    failing.readFails = true;
    // The read's exception escapes runPluginCommand and reaches the test through Run::end.
    EXPECT_THROW(run(PluginCommand::right, failing).end(), std::runtime_error);
    // appRead still set and pluginWrite clear means the block was given back unwritten.
    EXPECT_TRUE(editor->isSet(Event::appRead)) << "the failed command kept the block";
    EXPECT_FALSE(editor->isSet(Event::pluginWrite));

    FakeImage image(failing.picture);
    Run other = run(PluginCommand::activate, image);
    const std::optional<testing::ReceivedRequest> received = testing::receiveRequest(*editor);
    ASSERT_TRUE(received);
    EXPECT_EQ(other.end(), "");
}

// The artist may start a command again before the first has its answer (GIMP runs both at once).
TEST_F(PaintPlugin, ASecondCommandWhileOneIsUnderWayIsTurnedAwayAndTouchesNothing) {
    handOut(handedH, handedV, {300, 200});
    FakeImage first(tagged(randomPicture({300, 200}, 3), handedH, handedV));
    Run turning = run(PluginCommand::right, first);
    // The first command's request is read whole, so that command now waits for its answer.
    ASSERT_TRUE(testing::receiveRequest(*editor));
    const auto before = std::make_unique<IpcBlock>(editor->block());

    // The first now waits for the turned view.
    FakeImage second(first.picture);
    // The second command gets the busy text, and the block stays byte for byte as it was.
    EXPECT_EQ(run(PluginCommand::left, second).end(), busy);
    EXPECT_TRUE(second.replaced.empty());
    EXPECT_TRUE(second.openedAsNew.empty());
    EXPECT_EQ(std::memcmp(before.get(), &editor->block(), sizeof(IpcBlock)), 0);
    EXPECT_FALSE(editor->isSet(Event::pluginWrite));

    RGBPicture answer = randomPicture({300, 200}, 4);
    ASSERT_TRUE(answerTurn(answer, handedH - 0.5f, handedV));
    EXPECT_EQ(turning.end(), "");
    EXPECT_EQ(first.replaced.size(), 1u);
}

// The plug-in that read the first tile of a view ended without reading on (it crashed); the next
// command finds a later tile in the block. It must not take it for a first tile, and the editor,
// which waits for the tile to be read, must stop sending.
TEST_F(PaintPlugin, AViewFoundPartWayIsRefusedAndTheEditorStopsSendingIt) {
    // 600 × 200 is three tiles in one row. The plug-in below reads only the first, so the second
    // tile is what the next command finds.
    RGBPicture view = randomPicture({600, 200}, 6);
    handOut(0, 0, view.size);
    std::future<bool> sending = std::async(std::launch::async, [&] {
        return testing::sendView(*editor, view, handedH, handedV);
    });
    ASSERT_TRUE(tileWaiting());
    {
        PluginConnection ended = OpenPluginChannel(paintProgram);
        ASSERT_TRUE(ended.channel);
        ASSERT_TRUE(ended.channel->waitToRead());
        ended.channel->doneReading();
    }
    ASSERT_TRUE(tileWaiting()) << "the second tile waits";

    FakeImage image(randomPicture({40, 30}, 7));
    // The command refuses the tile it found part way through the view. The editor's sendView must
    // then return false, with the cancelled status left in the block.
    EXPECT_EQ(run(PluginCommand::right, image).end(), unusableView);
    EXPECT_TRUE(image.openedAsNew.empty());
    EXPECT_TRUE(image.replaced.empty());
    ASSERT_EQ(sending.wait_for(10s), std::future_status::ready) << "the editor still waits";
    EXPECT_FALSE(sending.get());
    EXPECT_EQ(editor->block().request, statusCancelled);
}

TEST(ViewTag, IsFoundInAnyCornerThatStillHoldsIt) {
    // Bits of paintedOver; 15 paints all four corners.
    constexpr unsigned topLeft = 1, topRight = 2, bottomLeft = 4, bottomRight = 8;
    const struct {
        const char* name;
        ImageSize size;
        unsigned paintedOver;
        float askedH, askedV;
        bool carries;
    } cases[] = {
        {"1 x 1", {1, 1}, 0, handedH, handedV, true},
        {"one corner left", {5, 4}, topLeft | topRight | bottomLeft, handedH, handedV, true},
        {"one corner painted over", {5, 4}, bottomRight, handedH, handedV, true},
        {"every corner painted over", {5, 4}, 15, handedH, handedV, false},
        {"another heading", {5, 4}, 0, handedH + 0.1f, handedV, false},
        {"another pitch", {5, 4}, 0, handedH, handedV - 0.1f, false},
        {"no pixels", {0, 0}, 0, handedH, handedV, false},
    };
    for (const auto& tag : cases) {
        SCOPED_TRACE(tag.name);
        const RGBPicture original = randomPicture(tag.size, 9);
        RGBPicture picture = tagged(original, handedH, handedV);
        const std::array<std::uint8_t, 3> colour = viewTagColour(viewTag(handedH, handedV));
        // In a 1 × 1 picture right and bottom are 0, so the single pixel is all four corners at
        // once.
        const int right = tag.size.width - 1, bottom = tag.size.height - 1;
        for (int y = 0; y < tag.size.height; ++y) {
            for (int x = 0; x < tag.size.width; ++x) {
                const auto at = static_cast<std::size_t>((y * tag.size.width + x) * 3);
                const bool corner = (x == 0 || x == right) && (y == 0 || y == bottom);
                for (std::size_t c = 0; c < 3; ++c) {
                    // Only the corners take the tag's colour, and every other pixel keeps its
                    // original value.
                    EXPECT_EQ(picture.pixels[at + c], corner ? colour[c] : original.pixels[at + c])
                        << x << ", " << y;
                }
            }
        }
        const auto paint = [&](int x, int y) {
            // Flipping every bit of a corner's first byte is enough to break the tag there.
            picture.pixels[static_cast<std::size_t>((y * tag.size.width + x) * 3)] ^= 0xFF;
        };
        if (tag.paintedOver & topLeft) paint(0, 0);
        if (tag.paintedOver & topRight) paint(right, 0);
        if (tag.paintedOver & bottomLeft) paint(0, bottom);
        if (tag.paintedOver & bottomRight) paint(right, bottom);
        // The tag is found while any corner still holds it and the angles asked for match; a
        // picture without pixels never carries one.
        EXPECT_EQ(carriesViewTag(picture, tag.askedH, tag.askedV), tag.carries);
    }
}

}  // namespace
}  // namespace orbiline
