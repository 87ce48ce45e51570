/*
 * Drives the editor's "Paint this view" round trip with a fake main window, a scripted user
 * interface and small shell scripts standing in for the paint program. The fixture builds an
 * Application with an open IPC channel and a TMP folder of its own. Most tests set PaintApp,
 * trigger the command through MainWindowProcedure, and then check three things: the handed-out
 * picture, the arguments and open files the script recorded, and the child processes the editor
 * keeps. Staying scripts end only when release() writes their file. waitForTheProgramsEnd then
 * repeats what the main loop does when the channel reports that end, so the painted picture is
 * read back onto the faces.
 */
#include "shell/PaintRoundTrip.h"

#include "ShellTestSupport.h"
#include "dialogs/CanvasSizeDialog.h"
#include "dialogs/Settings.h"
#include "images/BmpFile.h"
#include "images/Images.h"
#include "shell/Application.h"
#include "shell/MainWindowProcedure.h"
#include "support/Pixels.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace orbiline {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using namespace canvas_size;

// Each line comes without its newline. A file that cannot be opened makes getline fail at once, so
// the result is then an empty vector.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Copies byteCount() bytes from the face's pixel pointer, so that two snapshots of a face can be
// compared with ==.
std::vector<std::uint8_t> facePixels(const PaintedSixImage& map, int index) {
    const BGRImage& face = *map.face(index);
    return {face.pixels, face.pixels + face.byteCount()};
}

// Members are built in declaration order. The settings, the TMP variable and the scripted
// interface are therefore in place before Application is constructed, and the fake window is
// installed on app last. The destructor body runs before any member is destroyed.
class PaintRoundTrip : public ::testing::Test {
protected:
    // The window starts as shown so that a test can see paint hide or minimise it. The TMP folder
    // must exist before any picture is written into it.
    PaintRoundTrip() {
        window->shown = true;
        std::filesystem::create_directories(temporary);
        EXPECT_FALSE(OpenIpcChannel(app.channel));
    }
    // Kills each paint program still listed, so that a staying script does not outlive its test.
    ~PaintRoundTrip() override {
        for (platform::ChildProcess& program : app.paintPrograms) program.kill();
    }

    // A paint program: a shell script that notes its arguments and what it inherited.
    std::string paintProgram(const std::string& name, const std::string& body) const {
        // The folder path is put in single quotes, and the script writes "$#" and then each
        // argument on its own line. A picture path that reached it as one argument therefore gives
        // the two lines "1" and the path.
        const std::filesystem::path program = folder.path() / name;
        std::ofstream(program) << "#!/bin/sh\nout='" << folder.path().string() << "'\n"
                               << "printf '%s\\n' \"$#\" \"$@\" > \"$out/arguments\"\n" << body;
        // owner_all gives the owner the execute bit, which the editor needs to start the script.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        return program.string();
    }
    // Stays until the test releases it.
    std::string stayingProgram() const {
        // Polls for the release file every 0.05 s and gives up after 600 tries, about 30 seconds,
        // so a test that fails before release() cannot keep it forever.
        return paintProgram("stays", "i=0\nwhile [ ! -e \"$out/release\" ] && [ $i -lt 600 ]; do\n"
                                     "  sleep 0.05; i=$((i + 1))\ndone\n");
    }
    void release() const { std::ofstream(folder.path() / "release") << "go"; }

    // "Paint this view", answering the canvas dialog with a size.
    void paint(ImageSize canvas) {
        // The script answers the next canvas dialog: it types width and height, clicks
        // recalculate, and only then clicks OK.
        ui.dialogScripts.push_back([canvas](testing::FakeDialogWindow& dialog) {
            dialog.typeText(widthId, std::to_string(canvas.width));
            dialog.typeText(heightId, std::to_string(canvas.height));
            dialog.click(recalculateId);
            dialog.click(okButtonId);
        });
        procedure.command(40014);
    }

    // What the main loop does once the watched program has ended.
    void waitForTheProgramsEnd() {
        // The assertion expects waitToRead to return false, and the block must carry
        // statusPeerEnded. The ended program is dropped from the list before the painted file is
        // checked, and the status is cleared last.
        ASSERT_FALSE(app.channel->waitToRead());
        ASSERT_EQ(app.channel->block().request, statusPeerEnded);
        forgetEndedPaintProgram(app);
        CheckPaintedFile(app);
        app.channel->clearStatus();
    }

    testing::PrivateRuntimeFolder runtime;
    testing::TemporaryFolder folder;
    testing::PrivateSettings settings{folder.path()};
    // The picture's argument must stay one whatever blanks its folder has.
    std::filesystem::path temporary = folder.path() / "temporary pictures";
    // TMP points into the test folder for the test's whole life. The editor's pictures land there,
    // and the folder name contains a blank.
    testing::ScopedVariable temporaryVariable{"TMP", temporary.c_str()};
    testing::ScriptedUserInterface ui;
    Application app;
    MainWindowProcedure procedure{app};
    testing::FakeMainWindow* window = &testing::useFakeWindow(app, testing::newMap(64));
};

TEST_F(PaintRoundTrip, TheViewGoesThroughANewPictureInTmpToTheProgramAsOneArgument) {
    // Writes where each of the script's open descriptors points, which shows what the editor let
    // the child inherit.
    WriteSettingString("PaintApp", paintProgram("records", R"(for f in /proc/$$/fd/*; do
  readlink "$f"
done > "$out/inherited"
)"));
    procedure.command(40007);
    paint({96, 64});

    const std::filesystem::path picture = app.temporaryPicturePath;
    EXPECT_EQ(picture.parent_path(), temporary);
    EXPECT_THAT(picture.filename().string(), StartsWith("T_OLNX"));
    EXPECT_EQ(picture.extension(), ".bmp");
    // Exactly two lines, the count and the path. The path, with the blank of "temporary pictures"
    // in it, arrived as one argument.
    EXPECT_EQ(linesOf(folder.path() / "arguments"), (std::vector<std::string>{"1", picture.string()}));
    EXPECT_EQ(RawImage(picture).size(), (ImageSize{96, 64}));
    EXPECT_EQ(app.temporaryPictureTime, std::filesystem::last_write_time(picture));
    EXPECT_EQ(app.document->getFOV(), app.document->calculateNominalFOV({96, 64}));

    // The channel block carries the view and the canvas for a plug-in: h at 90 degrees, v at 0,
    // and 96 x 64.
    const IpcBlock& block = app.channel->block();
    EXPECT_FLOAT_EQ(block.viewH, radiansOf(90));
    EXPECT_FLOAT_EQ(block.viewV, 0);
    EXPECT_EQ(block.width, 96);
    EXPECT_EQ(block.height, 64);

    // It ended at once: the editor only gets out of the way, and nothing is watched.
    EXPECT_TRUE(window->minimised);
    EXPECT_TRUE(app.paintPrograms.empty());
    EXPECT_EQ(app.channel->peerProcess(), nullptr);
    EXPECT_EQ(app.channelMode, Application::ChannelMode::waitForRequest);
    EXPECT_TRUE(ui.shown.empty());

    // Nothing of the editor's own stays open in it: the instance lock above all.
    const std::vector<std::string> inherited = linesOf(folder.path() / "inherited");
    EXPECT_FALSE(inherited.empty());
    for (const std::string& file : inherited) {
        // Each inherited path is matched against the private runtime folder's base, so any
        // descriptor into it fails the test.
        EXPECT_THAT(file, Not(HasSubstr(runtime.base().string())));
    }
}

TEST_F(PaintRoundTrip, TheDialogProposesTheViewAreaAndTheFacesSize) {
    // Set only inside the script, so the test also fails if the dialog never opened.
    bool proposed = false;
    ui.dialogScripts.push_back([&](testing::FakeDialogWindow& dialog) {
        // The proposal is checked against what the scene derives for a 640 x 480 client area.
        const ImageSize view = app.scene->viewSizeFromClient({640, 480});
        EXPECT_EQ(dialog.itemText(widthId), std::to_string(view.width));
        EXPECT_EQ(dialog.itemText(heightId), std::to_string(view.height));
        proposed = true;
        dialog.click(cancelButtonId);
    });
    procedure.command(40014);
    EXPECT_TRUE(proposed);
    // Cancelled: no picture, no program, no message.
    EXPECT_TRUE(app.temporaryPicturePath.empty());
    // The folder is still empty: cancelling comes before any picture is written.
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
    EXPECT_TRUE(window->isShown());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(PaintRoundTrip, ASecondPaintDeletesTheFirstPicture) {
    // This script ends at once, so each paint starts afresh while no program is watched.
    WriteSettingString("PaintApp", paintProgram("records", ""));
    paint({32, 32});
    const std::string first = app.temporaryPicturePath;
    paint({32, 32});
    EXPECT_NE(app.temporaryPicturePath, first);
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(app.temporaryPicturePath));
    // Exactly one file is left: the second picture.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temporary), {}), 1);
}

TEST_F(PaintRoundTrip, AProgramThatCannotStartIsReportedAndTheEditorStays) {
    const std::filesystem::path notAProgram = folder.path() / "paint.txt";
    std::ofstream(notAProgram) << "not a program";
    const struct {
        std::optional<std::string> paintApp;
        std::string said;  // the picture's path follows
    } cases[] = {
        {std::nullopt, std::string(missingSettingMessage)},
        {(folder.path() / "missing paint").string(),
         "Error starting paint program: \"" + (folder.path() / "missing paint").string() + "\" "},
        {notAProgram.string(), "Error starting paint program: \"" + notAProgram.string() + "\" "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        // The first case writes nothing, so PaintApp is still unset when it runs. The later cases
        // overwrite the setting.
        if (c.paintApp) WriteSettingString("PaintApp", *c.paintApp);
        // Cleared per case, so that the size check counts this case's message alone.
        ui.shown.clear();
        paint({32, 32});
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_THAT(ui.shown[0].text, StartsWith(c.said));
        if (c.paintApp) {
            // With a program named, the message continues with the picture's path and a colon
            // before the system's reason.
            EXPECT_THAT(ui.shown[0].text, StartsWith(c.said + app.temporaryPicturePath + ":\n"));
        }
        EXPECT_TRUE(window->isShown());
        // The picture stays for a later clean-up.
        EXPECT_TRUE(std::filesystem::exists(app.temporaryPicturePath));
    }
    // After the loop, ui.shown holds the last case's message. That case is the text file created
    // without an execute bit, so starting it fails with Permission denied.
    EXPECT_THAT(ui.shown[0].text, HasSubstr("Permission denied"));
}

TEST_F(PaintRoundTrip, AProgramThatStaysIsWatchedAndReapedAfterItsEnd) {
    WriteSettingString("PaintApp", stayingProgram());
    paint({96, 64});
    ASSERT_EQ(app.paintPrograms.size(), 1u);
    const std::uint32_t program = app.paintPrograms.front().processId();
    // A program that stays hides the window rather than minimising it, unlike one that ends at
    // once.
    EXPECT_FALSE(window->isShown());
    EXPECT_FALSE(window->minimised);
    ASSERT_NE(app.channel->peerProcess(), nullptr);
    EXPECT_EQ(app.channel->peerProcess()->processId(), program);

    const std::vector<std::uint8_t> before = facePixels(*app.document, 0);
    release();
    waitForTheProgramsEnd();
    EXPECT_TRUE(app.paintPrograms.empty());
    // The /proc entry is gone only once the child has been waited for, because a zombie keeps its
    // entry.
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(program))) << "not reaped";
    // Closed without saving: nothing is projected.
    EXPECT_EQ(facePixels(*app.document, 0), before);
    EXPECT_FALSE(app.document->dirty);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(PaintRoundTrip, AProgramWhoseWatchAnotherTookOverIsStillReaped) {
    WriteSettingString("PaintApp", stayingProgram());
    const std::string picture = (folder.path() / "picture.bmp").string();
    // Two starts with the same picture put two programs in the list. Only the later one is the
    // channel's peer.
    ASSERT_TRUE(StartPaintProgram(app, picture));
    ASSERT_TRUE(StartPaintProgram(app, picture));
    ASSERT_EQ(app.paintPrograms.size(), 2u);
    std::vector<std::string> processes;
    for (const platform::ChildProcess& program : app.paintPrograms)
        processes.push_back("/proc/" + std::to_string(program.processId()));

    release();
    waitForTheProgramsEnd();  // the watched one, the second
    // The first program ends with the same release but was not watched, so it is polled: at most
    // 200 tries of 10 ms, about 2 s, until forgetEndedPaintProgram reaps it too.
    for (int tries = 0; tries < 200 && !app.paintPrograms.empty(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds{10});
        forgetEndedPaintProgram(app);
    }
    EXPECT_TRUE(app.paintPrograms.empty());
    for (const std::string& process : processes)
        EXPECT_FALSE(std::filesystem::exists(process)) << "not reaped: " << process;
}

TEST_F(PaintRoundTrip, APaintProgramStillRunningWhenTheEditorEndsIsLeftRunning) {
    WriteSettingString("PaintApp", stayingProgram());
    paint({32, 32});
    ASSERT_EQ(app.paintPrograms.size(), 1u);
    const std::string process = "/proc/" + std::to_string(app.paintPrograms.front().processId());
    // The list is cleared without killing anything, so the fixture's destructor finds no program
    // to end.
    app.paintPrograms.clear();  // as the editor's state goes when it ends
    std::string state;
    // The third field of /proc/<pid>/stat is the process state. Reading three words leaves that
    // field in state: "Z" for a zombie, or empty when the file is gone.
    std::ifstream(process + "/stat") >> state >> state >> state;
    EXPECT_NE(state, "Z");
    EXPECT_FALSE(state.empty()) << "the paint program was ended";
    // Lets the script end by itself.
    release();
}

TEST_F(PaintRoundTrip, ASavedPictureIsProjectedOntoTheFacesAndMakesTheMapDirty) {
    WriteSettingString("PaintApp", stayingProgram());
    paint({96, 64});
    std::vector<std::vector<std::uint8_t>> before;
    for (int face = 0; face < 6; ++face) before.push_back(facePixels(*app.document, face));

    // The user paints a red square in the middle and saves.
    RawImage painted{std::filesystem::path(app.temporaryPicturePath)};
    // Rows 26 to 37 and columns 42 to 53 make a 12 x 12 square, 144 pixels, around the middle (48,
    // 32) of the 96 x 64 canvas.
    for (int y = 26; y < 38; ++y) {
        for (int x = 42; x < 54; ++x) testing::setPixel(painted, x, y, {0, 0, 255});
    }
    // Rewrites the handed-out file in place, at the same size and stride with 3 bytes a pixel.
    WriteBMPFile(app.temporaryPicturePath, painted.size(), painted.stride, 3, painted.pixels);
    release();
    waitForTheProgramsEnd();

    EXPECT_TRUE(app.document->dirty);
    // The star of a dirty document comes before the view angles in the title.
    EXPECT_THAT(window->title(), HasSubstr(" *  [h=0"));
    const std::vector<std::uint8_t> front = facePixels(*app.document, 0);
    int changed = 0;
    // Only pixels that differ from before are checked. Each of them must be red: byte 2 above 200
    // and byte 1 below 60.
    for (std::size_t i = 0; i + 2 < front.size(); i += 3) {
        if (std::equal(front.begin() + std::ptrdiff_t(i), front.begin() + std::ptrdiff_t(i) + 3,
                       before[0].begin() + std::ptrdiff_t(i))) {
            continue;
        }
        ++changed;
        EXPECT_GT(front[i + 2], 200);
        EXPECT_LT(front[i + 1], 60);
    }
    // Projection can shrink or spread the 144 painted pixels, so only a lower bound is checked.
    EXPECT_GT(changed, 20);
    // A square in the middle of the view touches the front face alone.
    for (int face = 1; face < 6; ++face) EXPECT_EQ(facePixels(*app.document, face), before[std::size_t(face)]) << face;
}

TEST_F(PaintRoundTrip, APictureSavedInAKindTheEditorCannotReadChangesNothing) {
    WriteSettingString("PaintApp", stayingProgram());
    paint({96, 64});
    const std::vector<std::uint8_t> before = facePixels(*app.document, 0);
    // As a paint program saves a picture with transparency: 32 bits a pixel.
    std::vector<unsigned char> bytes = testing::readFileBytes(app.temporaryPicturePath);
    // Changes a single byte of the handed-out file and leaves everything else as the editor wrote
    // it.
    bytes[28] = 32;
    testing::writeFileBytes(app.temporaryPicturePath, bytes);
    release();
    waitForTheProgramsEnd();

    EXPECT_EQ(facePixels(*app.document, 0), before);
    EXPECT_FALSE(app.document->dirty);
    ASSERT_FALSE(ui.shown.empty());
    // The first message comes from the BMP reader and the last one reports the failed read.
    // Between them, the faces and the dirty flag stay as they were.
    EXPECT_EQ(ui.shown.front().text, "LoadBMP: Unsupported pixel format");
    EXPECT_THAT(ui.shown.back().text, StartsWith("IO Error reading"));
}

TEST_F(PaintRoundTrip, APictureSavedAtAnotherSizeIsStillTakenBack) {
    WriteSettingString("PaintApp", stayingProgram());
    paint({96, 64});
    const std::vector<std::uint8_t> before = facePixels(*app.document, 0);
    // Half the canvas in each direction, filled red. It is taken back without a message and still
    // changes the front face.
    RawImage smaller(ImageSize{48, 32});
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 48; ++x) testing::setPixel(smaller, x, y, {0, 0, 255});
    }
    WriteBMPFile(app.temporaryPicturePath, smaller.size(), smaller.stride, 3, smaller.pixels);
    release();
    waitForTheProgramsEnd();

    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(app.document->dirty);
    EXPECT_NE(facePixels(*app.document, 0), before);
}

}  // namespace
}  // namespace orbiline
