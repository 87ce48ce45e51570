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

#include <QTimer>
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
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EditorInWindow::SetUp());
        if (IsSkipped()) return;
        // Wakes the editor's waits now and then, as window input would.
        ticks.start(20);
    }

    ChildProcess start(const char* path, const std::vector<std::string>& arguments) {
        ++started;
        return ChildProcess::start(path, arguments, {output(), folder.path() / "errors"});
    }
    std::filesystem::path output() const { return folder.path() / ("out" + std::to_string(started)); }
    std::string file(const std::string& name) const { return (folder.path() / name).string(); }

    // Runs the editor's loop until the condition holds, at most 60 seconds.
    bool serveUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline || !editor.runPass()) return false;
        }
        return true;
    }

    // Serves the plug-in until it has ended and the editor has read all it wrote and seen it go;
    // its exit status. The plug-in is reaped only then: the editor watches the process by its id.
    int serve(ChildProcess& plugin) {
        IpcChannel& channel = *app->channel;
        const bool served = serveUntil([&] {
            return hasEnded(plugin.processId()) && channel.block().peerProcessId == 0 &&
                   !channel.isSet(IpcChannel::Event::pluginWrite);
        });
        if (!served) {
            plugin.kill();
            ADD_FAILURE() << "the plug-in did not finish: " << fileText(folder.path() / "errors");
        }
        const std::optional<platform::ProcessEnd> end = plugin.waitForEnd(10s);
        if (!served || !end) return -1;
        return end->killed ? 128 + end->status : end->status;
    }

    // Ended, but not yet reaped.
    static bool hasEnded(std::uint32_t processId) {
        const std::string stat = fileText("/proc/" + std::to_string(processId) + "/stat");
        const std::size_t name = stat.rfind(')');
        return name == std::string::npos || name + 2 >= stat.size() || stat[name + 2] == 'Z';
    }

    static std::string fileText(const std::filesystem::path& path) {
        std::error_code error;
        if (!std::filesystem::exists(path, error)) return {};
        const std::vector<unsigned char> bytes = testing::readFileBytes(path.string());
        return {bytes.begin(), bytes.end()};
    }

    int send(const std::vector<std::string>& arguments) {
        std::vector<std::string> all{"send"};
        all.insert(all.end(), arguments.begin(), arguments.end());
        ChildProcess plugin = start(ORBILINE_PLUGIN_PROGRAM, all);
        return serve(plugin);
    }

    // The view of the open sky that the paint program would get, tag and all.
    RGBPicture extracted(int heading, int pitch, ImageSize size) {
        const std::string name = file("extract" + std::to_string(started) + ".bmp");
        ChildProcess tool = start(ORBILINE_TOOL_PROGRAM,
                                  {"extract", sky, name, "--heading", std::to_string(heading), "--pitch",
                                   std::to_string(pitch), "--size",
                                   std::to_string(size.width) + "x" + std::to_string(size.height)});
        const std::optional<platform::ProcessEnd> end = tool.waitForEnd(60s);
        EXPECT_TRUE(end && *end == platform::ProcessEnd{});
        return readRGBPicture(name);
    }

    QTimer ticks;
    int started = 0;
};

TEST_F(EditorPlugin, ActivateAndRotateTurnTheEditorsView) {
    app->window->hide();
    EXPECT_EQ(send({"--request", "20", "--view", "90", "-30"}), 0);
    EXPECT_TRUE(app->window->isShown());
    EXPECT_EQ(shownView(), "[h=90\u00B0 v=-30\u00B0]");

    // One step to the left of straight ahead, without a "shiftAmount" setting: 45 degrees.
    const std::string received = file("received.bmp");
    EXPECT_EQ(send({"--request", "21", "--turn", "1", "0", "--size", "300", "300", "--receive", received}), 0);
    EXPECT_EQ(fileText(output()), "view 315 0\n");
    EXPECT_EQ(shownView(), "[h=315\u00B0 v=0\u00B0]");

    // The same pixels as the tool's view of h = +45 degrees, save the tag the tool writes into
    // the four corners of a picture file.
    const RGBPicture view = readRGBPicture(received);
    const RGBPicture tool = extracted(-45, 0, {300, 300});
    ASSERT_EQ(view.size, (ImageSize{300, 300}));
    ASSERT_EQ(tool.size, view.size);
    std::vector<std::pair<int, int>> differing;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x) {
            const auto at = static_cast<std::size_t>((y * 300 + x) * 3);
            if (!std::equal(view.pixels.begin() + static_cast<std::ptrdiff_t>(at),
                            view.pixels.begin() + static_cast<std::ptrdiff_t>(at + 3),
                            tool.pixels.begin() + static_cast<std::ptrdiff_t>(at)))
                differing.emplace_back(x, y);
        }
    }
    EXPECT_THAT(differing, ::testing::ElementsAre(std::pair{0, 0}, std::pair{299, 0},
                                                  std::pair{0, 299}, std::pair{299, 299}));
}

TEST_F(EditorPlugin, APictureInFourTilesIsProjectedWithoutItsCorners) {
    const auto before = testing::faceBytes(*app->document);
    // The tool's picture differs from the view in its tagged corners alone.
    RGBPicture picture = extracted(0, 0, {300, 300});
    const std::string name = file("painted.bmp");
    writeRGBPicture(name, picture);
    EXPECT_EQ(send({"--request", "18", "--option", "2", "--picture", name}), 0);
    EXPECT_TRUE(testing::faceBytes(*app->document) == before);
    EXPECT_FALSE(app->document->dirty);

    // A stroke across all four tiles.
    for (int i = 100; i < 200; ++i) {
        for (int c = 0; c < 3; ++c) picture.pixels[static_cast<std::size_t>((i * 300 + i) * 3 + c)] = 0;
    }
    writeRGBPicture(name, picture);
    EXPECT_EQ(send({"--request", "18", "--option", "2", "--picture", name}), 0);
    EXPECT_FALSE(testing::faceBytes(*app->document) == before);
    EXPECT_THAT(app->window->title(), HasSubstr("sky * "));
    EXPECT_FALSE(app->document->pending());
}

TEST_F(EditorPlugin, OpenAndNewMapRequestsReplaceTheDocument) {
    auto other = testing::paintedMap(32, testing::scrambled);
    std::filesystem::create_directories(folder.path() / "other");
    other->path = file("other/cloudsft.tga");
    other->fileType = 0;
    other->writeFaces();

    EXPECT_EQ(send({"--request", "16", "--view", "90", "0", "--path", other->path}), 0);
    EXPECT_EQ(app->window->title(), "clouds [h=0\u00B0 v=0\u00B0] - Orbiline by Kavrel");
    EXPECT_EQ(app->document->face(0)->width, 32);

    EXPECT_EQ(send({"--request", "17", "--face-size", "64"}), 0);
    EXPECT_EQ(app->window->title(), "Untitled [h=0\u00B0 v=0\u00B0] - Orbiline by Kavrel");
    EXPECT_EQ(app->document->face(0)->size(), (ImageSize{64, 64}));
}

TEST_F(EditorPlugin, APlugInKilledMidPictureLeavesTheDocumentAsItWas) {
    const auto before = testing::faceBytes(*app->document);
    const std::string title = app->window->title();
    RGBPicture noise(ImageSize{1000, 1000});
    std::mt19937 random(7);
    for (std::uint8_t& byte : noise.pixels) byte = static_cast<std::uint8_t>(random());
    const std::string name = file("noise.bmp");
    writeRGBPicture(name, noise);

    ChildProcess plugin = start(ORBILINE_PLUGIN_PROGRAM, {"send", "--request", "18", "--picture", name});
    ASSERT_TRUE(serveUntil([&] { return app->document->pending(); }));
    plugin.kill();
    EXPECT_EQ(serve(plugin), 128 + 9);
    EXPECT_FALSE(app->document->pending());
    EXPECT_FALSE(app->document->dirty);
    EXPECT_EQ(app->window->title(), title);
    // Saving projects whatever is pending first.
    app->document->projectAll();
    EXPECT_TRUE(testing::faceBytes(*app->document) == before);

    EXPECT_EQ(send({"--request", "20", "--view", "180", "0"}), 0);
    EXPECT_EQ(shownView(), "[h=180\u00B0 v=0\u00B0]");
}

}  // namespace
}  // namespace orbiline
