// The five plug-ins inside the real GIMP in batch mode, installed by the editor's Preferences, with
// the real editor in its window (under Xvfb) and without it. Skipped without GIMP, and the cases
// with the editor without a display.

#include "EditorInWindow.h"
#include "GimpPainting.h"
#include "dialogs/Preferences.h"
#include "dialogs/Settings.h"
#include "platform/ChildProcess.h"
#include "platform/SettingsFiles.h"
#include "pluginlink/PaintPlugin.h"
#include "pluginlink/RGBPicture.h"
#include "view/ViewTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace orbiline {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using platform::ChildProcess;
using platform::ProcessEnd;
using testing::Faces;
using testing::faceBytes;

bool hasGimp() { return fs::exists("/usr/bin/gimp-console-2.10"); }

// A GIMP profile of the tests' own whose extra plug-in folder gets the five plug-ins through the
// editor's Preferences. It is made once for all the tests of the program: GIMP's first start in a
// new profile is slow.
class ScratchGimp {
public:
    static ScratchGimp& once() {
        static ScratchGimp gimp;
        return gimp;
    }

    // One run of GIMP in batch mode (see gimp-batch.sh) with this profile, which `wait` sees to
    // its end; all GIMP printed.
    std::string run(std::vector<std::string> arguments, const fs::path& outputFolder,
                    const std::function<std::optional<ProcessEnd>(ChildProcess&)>& wait) const {
        arguments.insert(arguments.begin(), profile.string());
        const fs::path output = outputFolder / "gimp.out";
        const fs::path errors = outputFolder / "gimp.errors";
        ChildProcess gimp = ChildProcess::start(ORBILINE_GIMP_BATCH, arguments, {output, errors});
        const std::optional<ProcessEnd> end = wait(gimp);
        const std::string printed = testing::fileText(output) + testing::fileText(errors);
        EXPECT_EQ(end, ProcessEnd{}) << printed;
        return printed;
    }

    testing::TemporaryFolder folder;
    const fs::path profile = folder.path() / "profile";
    const fs::path plugins = profile / "plug-ins";
    const fs::path installation = folder.path() / "orbiline";
    std::string installLog;
    std::vector<std::string> messages;  // what the installation told the user

private:
    // As the installation left the machine: the plug-ins in the build's folder, the installation
    // folder for the log. The settings are the profile's own, for the installation alone.
    ScratchGimp() {
        fs::create_directories(profile);
        fs::create_directories(installation);
        const testing::PrivateSettings settings(folder.path());
        const std::array<SettingAssignment, 2> machine{{
            {"PluginPath", std::string(ORBILINE_PLUGIN_DIR)},
            {"OrbilinePath", installation.string()},
        }};
        if (UpdateSettingsFile(platform::machineSettingsFile(), machine,
                               platform::SettingsFolders::readableByAll) != SettingsUpdate::written)
            throw std::runtime_error("cannot write the machine-wide settings");
        const testing::ScriptedUserInterface ui;
        // What OK in Preferences does with a new plug-in folder.
        std::string source;
        if (ReadSettingString("PluginPath", source, true, false)) InstallPlugins(source, plugins.string());
        for (const platform::MessageBoxRequest& message : ui.shown) messages.push_back(message.text);
        installLog = testing::fileText(installation / "Install.log");
    }
};

// How many pixels of two pictures of one size differ.
int differingPixels(const RGBPicture& one, const RGBPicture& other) {
    int count = 0;
    for (std::size_t at = 0; at + 3 <= one.pixels.size() && at + 3 <= other.pixels.size(); at += 3) {
        if (!std::equal(&one.pixels[at], &one.pixels[at] + 3, &other.pixels[at])) ++count;
    }
    return count;
}

class GimpPlugins : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (hasGimp()) ScratchGimp::once();
    }
    void SetUp() override {
        if (!hasGimp()) GTEST_SKIP() << "no GIMP";
    }

    std::string runGimp(const std::vector<std::string>& arguments) {
        return ScratchGimp::once().run(arguments, folder.path(), [](ChildProcess& gimp) {
            const std::optional<ProcessEnd> end = gimp.waitForEnd(testing::gimpLimit);
            if (!end) gimp.kill();
            return end;
        });
    }

    testing::PrivateRuntimeFolder runtime;
    testing::TemporaryFolder folder;
};

TEST_F(GimpPlugins, PreferencesInstallTheFiveAndGimpListsThemUnderFiltersOrbiline) {
    const ScratchGimp& gimp = ScratchGimp::once();
    EXPECT_THAT(gimp.messages, ::testing::IsEmpty());
    std::string log = "Made Dir: " + gimp.plugins.string() + "/\n";
    for (const std::string_view name : pluginFiles) {
        const fs::path copy = gimp.plugins / name;
        log += "File Copy: " + copy.string() + "\n";
        EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_exec, fs::perms::none) << copy;
        EXPECT_EQ(fs::file_size(copy), fs::file_size(fs::path(ORBILINE_PLUGIN_DIR) / name)) << copy;
    }
    EXPECT_EQ(gimp.installLog, log);

    const std::string printed = runGimp({"--list"});
    for (const auto& [command, label] : {std::pair{"activate", "Activate"}, {"left", "Left"},
                                         {"right", "Right"}, {"up", "Up"}, {"down", "Down"}}) {
        const std::string procedure = "plug-in-orbiline-" + std::string(command);
        EXPECT_THAT(printed, HasSubstr(procedure + " <Image>/Filters/Orbiline/" + label + "\n"));
    }
}

TEST_F(GimpPlugins, WithoutTheEditorRightSaysSoAndLeavesThePicture) {
    RGBPicture original(ImageSize{64, 48});
    for (std::size_t at = 0; at < original.pixels.size(); ++at) original.pixels[at] = std::uint8_t(at * 7);
    const std::string picture = folder.file("original.bmp");
    const std::string saved = folder.file("saved.bmp");
    writeRGBPicture(picture, original);

    EXPECT_THAT(runGimp({picture, "--run", "plug-in-orbiline-right", "--save", saved}),
                HasSubstr("Orbiline is not running."));
    const RGBPicture after = readRGBPicture(saved);
    EXPECT_EQ(after.size, original.size);
    EXPECT_EQ(differingPixels(after, original), 0);
}

class GimpPluginsWithEditor : public testing::EditorInWindow {
protected:
    static void SetUpTestSuite() {
        if (hasGimp()) ScratchGimp::once();
    }
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
        if (!hasGimp()) GTEST_SKIP() << "no GIMP";
        // The view is handed out through a picture file that nobody paints on.
        WriteSettingString("PaintApp", "/bin/true");
        fs::create_directory(temporary);
        EditorInWindow::SetUp();
    }

    // "Paint this view" through a picture file; the canvas chosen. On a busy machine the paint
    // program may still run when the editor looks, and is then watched until it ends.
    ImageSize handOutView() {
        const ImageSize canvas = testing::pressPaintThisView();
        EXPECT_FALSE(app->temporaryPicturePath.empty()) << "no view was handed out";
        EXPECT_TRUE(serveUntil(
            [&] { return app->paintPrograms.empty() && app->channel->block().peerProcessId == 0; }));
        return canvas;
    }

    // GIMP runs while the editor serves.
    std::string runGimp(const std::vector<std::string>& arguments) {
        return ScratchGimp::once().run(arguments, folder.path(), [this](ChildProcess& gimp) {
            return serve(gimp, testing::gimpLimit);
        });
    }

    fs::path temporary = folder.path() / "pictures";
    testing::ScopedVariable temporaryVariable{"TMP", temporary.c_str()};
};

TEST_F(GimpPluginsWithEditor, ActivateOnAHandedOutViewTurnsTheEditorBackToIt) {
    // Angles that the tag in the picture's corners cannot hold exactly.
    const ViewAngles handedOut{0.4321f, -0.2345f};
    SetViewAngles(*app, handedOut);
    handOutView();
    SetViewAngles(*app, {});
    app->window->hide();

    const std::string printed = runGimp({app->temporaryPicturePath, "--run", "plug-in-orbiline-activate"});
    EXPECT_THAT(printed, ::testing::Not(HasSubstr("Calling error")));
    EXPECT_EQ(app->view.h, handedOut.h);
    EXPECT_EQ(app->view.v, handedOut.v);
    EXPECT_TRUE(app->window->isShown());
}

TEST_F(GimpPluginsWithEditor, RightProjectsThePaintAndReplacesThePictureWithTheViewTurnedRight) {
    const Faces before = faceBytes(*app->document);
    const ImageSize canvas = handOutView();
    const std::string saved = folder.file("turned.bmp");

    const std::string printed =
        runGimp({app->temporaryPicturePath, "--paint", "--run", "plug-in-orbiline-right", "--save", saved});
    EXPECT_THAT(printed, ::testing::Not(HasSubstr("Calling error")));
    EXPECT_TRUE(app->document->dirty);
    testing::expectSquareOnFrontFace(before, faceBytes(*app->document), *app->document->face(0), canvas);
    // One step of 45 degrees, no "shiftAmount" being set.
    EXPECT_EQ(app->view.h, radiansOf(-45));
    EXPECT_EQ(app->view.v, 0);

    // The painted faces as a set of their own, seen by the tool from where the editor turned.
    fs::create_directory(folder.path() / "painted");
    app->document->path = folder.file("painted/skyft.tga");
    app->document->writeFaces();
    const std::string extracted = folder.file("extracted.bmp");
    const std::vector<std::string> arguments{
        "extract", app->document->path, extracted, "--heading", "45", "--pitch", "0",
        "--size", std::to_string(canvas.width) + "x" + std::to_string(canvas.height)};
    ChildProcess tool = ChildProcess::start(ORBILINE_TOOL_PROGRAM, arguments);
    ASSERT_EQ(tool.waitForEnd(std::chrono::seconds(120)), ProcessEnd{});

    const RGBPicture turned = readRGBPicture(saved);
    const RGBPicture expected = readRGBPicture(extracted);
    ASSERT_EQ(turned.size, canvas);
    ASSERT_EQ(expected.size, canvas);
    EXPECT_EQ(differingPixels(turned, expected), 0);
}

// The artist has put the layer into a group, which has no pixels of its own to take the view.
TEST_F(GimpPluginsWithEditor, LeftReplacesAPictureWhoseLayerIsInAGroup) {
    handOutView();
    const RGBPicture handedOut = readRGBPicture(app->temporaryPicturePath);
    const std::string saved = folder.file("turned.bmp");

    const std::string printed = runGimp(
        {app->temporaryPicturePath, "--group", "--run", "plug-in-orbiline-left", "--save", saved});
    EXPECT_THAT(printed, ::testing::Not(HasSubstr("Calling error")));
    EXPECT_EQ(app->view.h, radiansOf(45));
    RGBPicture turned;
    {
        // The group GIMP saves when it kept the old picture is no picture the editor reads.
        const testing::ScriptedUserInterface ui;
        ASSERT_NO_THROW(turned = readRGBPicture(saved));
    }
    ASSERT_EQ(turned.size, handedOut.size);
    EXPECT_TRUE(carriesViewTag(turned, app->view.h, app->view.v)) << "not the turned view";
}

}  // namespace
}  // namespace orbiline
