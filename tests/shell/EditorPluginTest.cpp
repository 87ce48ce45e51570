// The editor in a real window (under Xvfb; skipped without a display) serving the command-line
// plug-in, which runs as a program of its own; orbiline-tool renders the views to compare with.

#include "EditorInWindow.h"
#include "images/IoException.h"
#include "platform/ChildProcess.h"
#include "pluginlink/RGBPicture.h"
#include "support/TestFiles.h"
#include "view/ViewTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

namespace orbiline {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using platform::ChildProcess;

class EditorPlugin : public testing::EditorInWindow {
protected:
    // Adds one to the start count before starting, so output() names the file of the program just
    // started: the first start writes to out1, the second to out2.
    ChildProcess start(const char* path, const std::vector<std::string>& arguments) {
        ++started;
        return ChildProcess::start(path, arguments, {output(), folder.path() / "errors"});
    }
    // Follows the start count, so it names the output of the latest program started by this
    // fixture, not of any earlier one.
    std::filesystem::path output() const { return folder.path() / ("out" + std::to_string(started)); }
    std::string file(const std::string& name) const { return (folder.path() / name).string(); }

    // The plug-in's exit status, or -1 when it did not finish.
    int serve(ChildProcess& plugin) {
        // The base serve waits until the plug-in has ended, the editor has noticed it going and
        // has read all it wrote; an empty result means the limit passed and the plug-in was
        // killed.
        const std::optional<platform::ProcessEnd> end = EditorInWindow::serve(plugin);
        if (!end) {
            // The shared errors file goes into the failure message, so the plug-in's own
            // complaints show up there.
            ADD_FAILURE() << "the plug-in did not finish: " << testing::fileText(folder.path() / "errors");
            return -1;
        }
        // For a killed process the status holds the signal, and it is returned the shell's way:
        // killed by signal 9, the result is 128 + 9 = 137.
        return end->killed ? 128 + end->status : end->status;
    }

    // Puts the plug-in's "send" word before the given arguments and serves the plug-in to its end,
    // returning its exit status or -1.
    int send(const std::vector<std::string>& arguments) {
        std::vector<std::string> all{"send"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        ChildProcess plugin = start(ORBILINE_PLUGIN_PROGRAM, all);
        return serve(plugin);
    }

    // The view of the open sky that the paint program would get, tag and all.
    RGBPicture extracted(int heading, int pitch, ImageSize size) {
        // The name uses the count before this start: after two earlier starts the file is
        // extract2.bmp, while the tool itself becomes start 3.
        const std::string name = file("extract" + std::to_string(started) + ".bmp");
        ChildProcess tool = start(ORBILINE_TOOL_PROGRAM,
                                  {"extract", sky, name, "--heading", std::to_string(heading), "--pitch",
                                   std::to_string(pitch), "--size",
                                   std::to_string(size.width) + "x" + std::to_string(size.height)});
        // The tool does not talk to the editor, so plain waiting is enough; its end must equal a
        // default-constructed ProcessEnd.
        const std::optional<platform::ProcessEnd> end = tool.waitForEnd(60s);
        EXPECT_TRUE(end && *end == platform::ProcessEnd{});
        return readRGBPicture(name);
    }

    // Programs started so far by this fixture; it numbers the output and extract files.
    int started = 0;
};

TEST_F(EditorPlugin, ActivateAndRotateTurnTheEditorsView) {
    // Hidden first, so the request has to bring the window back.
    app->window->hide();
    EXPECT_EQ(send({"--request", "20", "--view", "90", "-30"}), 0);
    EXPECT_TRUE(app->window->isShown());
    EXPECT_EQ(shownView(), "[h=90\u00B0 v=-30\u00B0]");

    // One step to the left of straight ahead, without a "shiftAmount" setting: 45 degrees.
    const std::string received = file("received.bmp");
    EXPECT_EQ(send({"--request", "21", "--turn", "1", "0", "--size", "300", "300", "--receive", received}), 0);
    // This is the second start, so output() reads the second plug-in's output, where it reports
    // the view it ended on.
    EXPECT_EQ(testing::fileText(output()), "view 315 0\n");
    EXPECT_EQ(shownView(), "[h=315\u00B0 v=0\u00B0]");

    // The same pixels as the tool's view of h = +45 degrees, save the tag the tool writes into
    // the four corners of a picture file.
    const RGBPicture view = readRGBPicture(received);
    // The tool's heading of -45 and the editor's 315 are one direction, 360 degrees apart.
    const RGBPicture tool = extracted(-45, 0, {300, 300});
    ASSERT_EQ(view.size, (ImageSize{300, 300}));
    ASSERT_EQ(tool.size, view.size);
    std::vector<std::pair<int, int>> differing;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x) {
            // Start of pixel (x, y) in rows of 300 packed RGB triples: pixel (2, 1) starts at (300
            // + 2) * 3 = 906.
            const auto at = static_cast<std::size_t>((y * 300 + x) * 3);
            if (!std::equal(view.pixels.begin() + static_cast<std::ptrdiff_t>(at),
                            view.pixels.begin() + static_cast<std::ptrdiff_t>(at + 3),
                            tool.pixels.begin() + static_cast<std::ptrdiff_t>(at)))
                differing.emplace_back(x, y);
        }
    }
    // The loops scan row by row, so the four corners come out in this order.
    EXPECT_THAT(differing, ::testing::ElementsAre(std::pair{0, 0}, std::pair{299, 0},
                                                  std::pair{0, 299}, std::pair{299, 299}));
}

TEST_F(EditorPlugin, APictureInFourTilesIsProjectedWithoutItsCorners) {
    const auto before = testing::faceBytes(*app->document);
    // The tool's picture differs from the view in its tagged corners alone.
    RGBPicture picture = extracted(0, 0, {300, 300});
    const std::string name = file("painted.bmp");
    writeRGBPicture(name, picture);
    // The unchanged picture is sent back, and every face byte and the dirty flag must stay as they
    // were.
    EXPECT_EQ(send({"--request", "18", "--option", "2", "--picture", name}), 0);
    EXPECT_TRUE(testing::faceBytes(*app->document) == before);
    EXPECT_FALSE(app->document->dirty);

    // A stroke across all four tiles.
    for (int i = 100; i < 200; ++i) {
        // Blackens all three channels from (100, 100) to (199, 199), a diagonal through the middle
        // of the 300-pixel picture, so it reaches every quarter.
        for (int c = 0; c < 3; ++c) picture.pixels[static_cast<std::size_t>((i * 300 + i) * 3 + c)] = 0;
    }
    writeRGBPicture(name, picture);
    EXPECT_EQ(send({"--request", "18", "--option", "2", "--picture", name}), 0);
    EXPECT_FALSE(testing::faceBytes(*app->document) == before);
    // A changed document shows an asterisk after its name in the title.
    EXPECT_THAT(app->window->title(), HasSubstr("sky * "));
    EXPECT_FALSE(app->document->pending());
}

TEST_F(EditorPlugin, OpenAndNewMapRequestsReplaceTheDocument) {
    auto other = testing::paintedMap(32, testing::scrambled);
    std::filesystem::create_directories(folder.path() / "other");
    // Kept in its own folder, apart from the open sky; the title then shows "clouds" for this
    // file.
    other->path = file("other/cloudsft.tga");
    other->fileType = 0;
    other->writeFaces();

    // The title shows h=0 v=0 after opening, although the request carried "--view 90 0".
    EXPECT_EQ(send({"--request", "16", "--view", "90", "0", "--path", other->path}), 0);
    EXPECT_EQ(app->window->title(), "clouds [h=0\u00B0 v=0\u00B0] - Orbiline by Kavrel");
    EXPECT_EQ(app->document->face(0)->width, 32);

    // The face-size argument sets the new document's faces to 64 by 64, and the title becomes
    // Untitled.
    EXPECT_EQ(send({"--request", "17", "--face-size", "64"}), 0);
    EXPECT_EQ(app->window->title(), "Untitled [h=0\u00B0 v=0\u00B0] - Orbiline by Kavrel");
    EXPECT_EQ(app->document->face(0)->size(), (ImageSize{64, 64}));
}

TEST_F(EditorPlugin, APlugInKilledMidPictureLeavesTheDocumentAsItWas) {
    const auto before = testing::faceBytes(*app->document);
    const std::string title = app->window->title();
    RGBPicture noise(ImageSize{1000, 1000});
    // The fixed seed 7 gives the same noise on every run.
    std::mt19937 random(7);
    for (std::uint8_t& byte : noise.pixels) byte = static_cast<std::uint8_t>(random());
    const std::string name = file("noise.bmp");
    writeRGBPicture(name, noise);

    ChildProcess plugin = start(ORBILINE_PLUGIN_PROGRAM, {"send", "--request", "18", "--picture", name});
    // Waits until the editor holds a part of the picture, then kills the plug-in while it is still
    // sending.
    ASSERT_TRUE(serveUntil([&] { return app->document->pending(); }));
    plugin.kill();
    EXPECT_EQ(serve(plugin), 128 + 9);
    EXPECT_FALSE(app->document->pending());
    EXPECT_FALSE(app->document->dirty);
    EXPECT_EQ(app->window->title(), title);
    // Saving projects whatever is pending first.
    app->document->projectAll();
    EXPECT_TRUE(testing::faceBytes(*app->document) == before);

    // The editor must still serve a new plug-in after the one that was killed.
    EXPECT_EQ(send({"--request", "20", "--view", "180", "0"}), 0);
    EXPECT_EQ(shownView(), "[h=180\u00B0 v=0\u00B0]");
}

}  // namespace
}  // namespace orbiline
