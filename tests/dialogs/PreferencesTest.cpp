/*
 * Tests the Preferences dialog and InstallPlugins against a temporary settings folder. It covers
 * which settings OK writes, how missing machine settings are reported, how the rotation step is
 * read, the two browse buttons, and copying the plug-in files into a chosen folder with an install
 * log. The fixture builds a source folder of plug-in files and a machine-wide Orbiline.conf under
 * etc/Kavrel that names the paint program, the plug-in path and the installation folder. User
 * choices are read back from the separate file under config/Kavrel. show() queues a script for
 * ScriptedUserInterface and returns the finished fake window, and every message shown is collected
 * in ui.shown.
 */
#include "dialogs/Preferences.h"

#include "dialogs/Settings.h"
#include "pcx/PcxTestSupport.h"
#include "platform/System.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orbiline {
namespace {

namespace fs = std::filesystem;
using namespace preferences_dialog;
using testing::FakeDialogWindow;
using testing::FileDialogAnswer;

// Returns a file's bytes as a string, to compare plug-in contents and the log text.
std::string textOf(const fs::path& path) {
    const std::vector<unsigned char> bytes = testing::readFileBytes(path.string());
    return {bytes.begin(), bytes.end()};
}

class PreferencesTest : public ::testing::Test {
protected:
    PreferencesTest() {
        fs::create_directories(source);
        fs::create_directories(installation);
        // Each plug-in holds its own name as content, so holdsPlugins can tell a whole copy by
        // comparing text with name. The permissions include owner execute, so copies can be
        // checked for the execute bit.
        for (const std::string_view name : pluginFiles) {
            const std::string file = (source / name).string();
            testing::writeFileBytes(file, {name.begin(), name.end()});
            fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        }
        // The default machine settings: a paint program and the source folder as the plug-in path.
        writeMachine("/usr/bin/gimp", source.string());
    }

    void writeMachine(std::optional<std::string> paintApp, std::optional<std::string> pluginPath,
                      std::optional<std::string> orbilinePath = std::nullopt) {
        // OrbilinePath defaults to the installation folder, which is where Install.log is written.
        if (!orbilinePath) orbilinePath = installation.string();
        std::string text;
        // A nullopt value leaves that line out of the file altogether, which is how the
        // missing-value test removes settings.
        if (paintApp) text += formatSettingLine("PaintApp", *paintApp) + "\n";
        if (pluginPath) text += formatSettingLine("PluginPath", *pluginPath) + "\n";
        text += formatSettingLine("OrbilinePath", *orbilinePath) + "\n";
        // The machine file sits under etc, apart from the user file that userValue reads under
        // config.
        const fs::path file = settings.folder.path() / "etc/Kavrel/Orbiline.conf";
        fs::create_directories(file.parent_path());
        testing::writeFileBytes(file.string(), {text.begin(), text.end()});
    }
    // What the user's own settings file holds.
    std::optional<SettingValue> userValue(std::string_view name) const {
        // An empty result means the user's own file holds no value for that setting, which is how
        // the tests tell that nothing was stored.
        return ReadSettingInFile(settings.folder.path() / "config/Kavrel/Orbiline.conf", *findKnownSetting(name));
    }
    // "(none)" stands in when there is no log, so a failed comparison shows that the log is
    // absent.
    std::string log() const { return fs::exists(logFile) ? textOf(logFile) : std::string("(none)"); }
    std::string copyLines(const fs::path& folder, std::size_t count = pluginFiles.size()) const {
        std::string lines;
        // Builds one expected log line per copied file, in pluginFiles order. A smaller count
        // expects only the first copies.
        for (std::size_t i = 0; i < count; ++i) lines += "File Copy: " + (folder / pluginFiles[i]).string() + "\n";
        return lines;
    }
    // The folder holds the first count plug-ins, whole and executable, and nothing else.
    void holdsPlugins(const fs::path& folder, std::size_t count = pluginFiles.size()) const {
        std::size_t files = 0;
        // Counts every entry in the folder, so any extra file makes the count check fail.
        for (const auto& entry : fs::directory_iterator(folder)) {
            static_cast<void>(entry);
            ++files;
        }
        EXPECT_EQ(files, count);
        for (std::size_t i = 0; i < count; ++i) {
            const fs::path file = folder / pluginFiles[i];
            EXPECT_EQ(textOf(file), pluginFiles[i]);
            // The copies must keep the owner execute bit.
            EXPECT_NE(fs::status(file).permissions() & fs::perms::owner_exec, fs::perms::none) << file;
        }
    }
    FakeDialogWindow& show(std::function<void(FakeDialogWindow&)> script) {
        ui.dialogScripts.push_back(std::move(script));
        ShowPreferences(&settings);
        EXPECT_EQ(ui.dialogOwners.back(), &settings);
        return *ui.dialogs.back();
    }

    testing::PcxSettings settings;
    testing::ScriptedUserInterface ui;
    fs::path source = settings.folder.path() / "setup plug-ins";
    fs::path installation = settings.folder.path() / "orbiline";
    fs::path logFile = installation / "Install.log";
    // The target folder is not created by the fixture, so its existence after a call shows that an
    // installation ran.
    fs::path target = settings.folder.path() / "paint plug-ins";
};

TEST_F(PreferencesTest, OkStoresOnlyWhatChanged) {
    const FakeDialogWindow& untouched = show([](FakeDialogWindow& window) { window.click(okButtonId); });
    EXPECT_EQ(untouched.itemText(paintProgramId), "/usr/bin/gimp");
    EXPECT_EQ(untouched.itemText(pluginFolderId), source.string());
    EXPECT_EQ(untouched.itemText(rotationId), "45");
    // Values that were left unchanged are not written to the user file, but a valid rotation step
    // is.
    EXPECT_FALSE(userValue("PaintApp"));
    EXPECT_FALSE(userValue("PluginPath"));
    EXPECT_EQ(userValue("shiftAmount"), SettingValue(std::uint32_t{45}));  // a valid step is written again

    // Both the dialog's own Cancel button and the platform cancel id discard every edit.
    for (const int closer : {cancelButtonId, platform::cancelId}) {
        show([&](FakeDialogWindow& window) {
            window.typeText(paintProgramId, "/opt/other");
            window.typeText(pluginFolderId, target.string());
            window.typeText(rotationId, "30");
            window.click(closer);
        });
        EXPECT_FALSE(userValue("PaintApp"));
        EXPECT_EQ(userValue("shiftAmount"), SettingValue(std::uint32_t{45}));
    }

    show([](FakeDialogWindow& window) {
        window.typeText(paintProgramId, "/opt/krita/bin/krita");
        // The fraction is dropped, so 22.9 is stored as 22.
        window.typeText(rotationId, "22.9");
        window.click(okButtonId);
    });
    EXPECT_EQ(userValue("PaintApp"), SettingValue(std::string("/opt/krita/bin/krita")));
    EXPECT_EQ(userValue("shiftAmount"), SettingValue(std::uint32_t{22}));
    EXPECT_FALSE(userValue("PluginPath"));
    // With the plug-in folder unchanged no installation runs, so there is no log and no message.
    EXPECT_FALSE(fs::exists(logFile));
    EXPECT_TRUE(ui.shown.empty());

    show([](FakeDialogWindow& window) {
        EXPECT_EQ(window.itemText(paintProgramId), "/opt/krita/bin/krita");
        EXPECT_EQ(window.itemText(rotationId), "22");
        // Unreadable text leaves the stored step at 22.
        window.typeText(rotationId, "abc");
        window.click(okButtonId);
    });
    EXPECT_EQ(userValue("shiftAmount"), SettingValue(std::uint32_t{22}));

    // A step set by hand below zero shows as the negative number the plug-ins turn by.
    WriteSettingNumber("shiftAmount", static_cast<std::uint32_t>(-10));
    show([](FakeDialogWindow& window) {
        EXPECT_EQ(window.itemText(rotationId), "-10");
        window.click(cancelButtonId);
    });
    // The stored unsigned value is read back as the signed -10, and Cancel did not change it.
    EXPECT_EQ(storedRotationStep(), -10);
}

TEST_F(PreferencesTest, MissingValuesAreReportedAndShownEmpty) {
    // With both lines missing, each one produces its own missingSettingMessage and an empty edit.
    writeMachine(std::nullopt, std::nullopt);
    const FakeDialogWindow& dialog = show([](FakeDialogWindow& window) { window.click(cancelButtonId); });
    EXPECT_EQ(dialog.itemText(paintProgramId), "");
    EXPECT_EQ(dialog.itemText(pluginFolderId), "");
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, missingSettingMessage);
    EXPECT_EQ(ui.shown[1].text, missingSettingMessage);
}

TEST_F(PreferencesTest, TheRotationStepMustLieStrictlyBetween5And180) {
    struct Case {
        const char* typed;
        std::optional<std::uint32_t> step;
    };
    // A leading number is read, including decimals and an exponent ("1e2" gives 100), and any
    // trailing text is ignored. The real value must lie strictly between 5 and 180 before it is
    // truncated, so "5.5" is accepted and becomes 5, while "5" and "4.99" are refused.
    const Case cases[] = {
        {"30", 30u},   {"22.9", 22u}, {" +179.9", 179u}, {"5.5", 5u},      {"1e2", 100u},  {"45 degrees", 45u},
        {"5", {}},     {"180", {}},   {"abc", {}},       {"", {}},         {"-30", {}},    {"+-30", {}},
        {"inf", {}},   {"nan", {}},   {"4.99", {}},      {"180.01", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        EXPECT_EQ(readRotationStep(c.typed), c.step);
    }
}

TEST_F(PreferencesTest, BrowsingFillsTheEditsAndStoresNothing) {
    // Queued answers are used in order: the first program browse picks a file and the second is
    // cancelled; the folder answers do the same.
    ui.openAnswers.push_back(FileDialogAnswer::choose("/opt/paint/bin/paint", 1));
    ui.openAnswers.push_back(FileDialogAnswer::cancel());
    ui.folderAnswers.push_back(target.string());
    ui.folderAnswers.push_back(std::nullopt);
    show([&](FakeDialogWindow& window) {
        window.click(browseProgramId);
        EXPECT_EQ(window.itemText(paintProgramId), "/opt/paint/bin/paint");
        window.click(browseProgramId);
        EXPECT_EQ(window.itemText(paintProgramId), "/opt/paint/bin/paint");
        window.click(browseFolderId);
        EXPECT_EQ(window.itemText(pluginFolderId), target.string());
        window.click(browseFolderId);
        EXPECT_EQ(window.itemText(pluginFolderId), target.string());
        window.click(cancelButtonId);
    });
    ASSERT_EQ(ui.openRequests.size(), 2u);
    const platform::FileDialogRequest& request = ui.openRequests[0];
    // The file and folder requests are owned by the preferences window itself.
    EXPECT_EQ(request.owner, ui.dialogs.back()->window());
    EXPECT_EQ(request.title, "Select Paint Program");
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].description, "Executable Files");
    EXPECT_EQ(request.filters[1].description, "All Files");
    // The program browser starts in the folder of the program in the edit, /usr/bin for
    // /usr/bin/gimp. The second request starts in /opt/paint/bin, taken from the file just chosen.
    EXPECT_EQ(request.folder, "/usr/bin");
    EXPECT_EQ(request.fileName, "/usr/bin/gimp");
    EXPECT_TRUE(request.mustExist);
    EXPECT_EQ(ui.openRequests[1].folder, "/opt/paint/bin");
    ASSERT_EQ(ui.folderRequests.size(), 2u);
    EXPECT_EQ(ui.folderRequests[0].owner, ui.dialogs.back()->window());
    EXPECT_EQ(ui.folderRequests[0].title, "Select Plugin Path");
    EXPECT_EQ(ui.folderRequests[0].start, source.string());
    // The folder browser starts from the edit's current text, which the first browse had changed.
    EXPECT_EQ(ui.folderRequests[1].start, target.string());
    EXPECT_FALSE(userValue("PaintApp"));
    // Browsing only fills the edits: nothing is stored and no folder is created.
    EXPECT_FALSE(fs::exists(target));
}

// The plug-ins come from the folder the installation put them in, whatever the user chose before.
TEST_F(PreferencesTest, ANewPluginFolderGetsThePluginsOnOk) {
    // The user's earlier choice is what the edit shows, but the files are copied from the source
    // folder named in the machine file.
    WriteSettingString("PluginPath", "/earlier/choice");
    show([&](FakeDialogWindow& window) {
        EXPECT_EQ(window.itemText(pluginFolderId), "/earlier/choice");
        window.typeText(pluginFolderId, target.string());
        window.click(okButtonId);
    });
    holdsPlugins(target);
    EXPECT_EQ(userValue("PluginPath"), SettingValue(target.string()));
    // The log starts with a Made Dir line for the new folder, written with a trailing slash,
    // followed by one File Copy line per plug-in.
    EXPECT_EQ(log(), "Made Dir: " + target.string() + "/\n" + copyLines(target));
}

TEST_F(PreferencesTest, InstallingIntoAnExistingFolderOverwritesAndLogsOnlyTheCopies) {
    fs::create_directories(target);
    // The stale file has the name of a plug-in, because holdsPlugins accepts no extra entries, and
    // its content is replaced by the copy.
    testing::writeFileBytes((target / "OrbilineLeft.8bf").string(), {'o', 'l', 'd'});
    // The existing log text is kept, and since the folder already exists only the File Copy lines
    // are added after it.
    testing::writeFileBytes(logFile.string(), {'e', 'a', 'r', 'l', 'i', 'e', 'r', '\n'});
    InstallPlugins(source.string() + "/", target.string());
    holdsPlugins(target);
    EXPECT_EQ(log(), "earlier\n" + copyLines(target));
    EXPECT_EQ(userValue("PluginPath"), SettingValue(target.string()));
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(PreferencesTest, TheSetupFolderItselfIsOnlyRecorded) {
    // Entering the source folder itself, with or without a trailing slash, stores exactly what was
    // entered but copies nothing and writes no log.
    for (const std::string& entered : {source.string(), source.string() + "/"}) {
        SCOPED_TRACE(entered);
        InstallPlugins(source.string(), entered);
        EXPECT_EQ(userValue("PluginPath"), SettingValue(entered));
        holdsPlugins(source);
        EXPECT_FALSE(fs::exists(logFile));
    }
    // An empty source or target does nothing: PluginPath keeps the last value recorded above, and
    // the target is not created.
    InstallPlugins("", target.string());
    InstallPlugins(source.string(), "");
    EXPECT_EQ(userValue("PluginPath"), SettingValue(source.string() + "/"));
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(PreferencesTest, AFailedCopyStopsTheInstallationAndKeepsThePluginPath) {
    WriteSettingString("PluginPath", "/earlier/choice");
    // With this file removed, copying stops at it, so the target holds only the three files that
    // come before it in pluginFiles.
    fs::remove(source / "OrbilineUp.8bf");
    InstallPlugins(source.string(), target.string());

    holdsPlugins(target, 3);
    EXPECT_EQ(log(), "Made Dir: " + target.string() + "/\n" + copyLines(target, 3));
    // A failed copy leaves the user's earlier PluginPath in place.
    EXPECT_EQ(userValue("PluginPath"), SettingValue(std::string("/earlier/choice")));
    ASSERT_EQ(ui.shown.size(), 1u);
    // The message names both paths and ends with the system error text. Its caption is the
    // program's executable path.
    EXPECT_EQ(ui.shown[0].text, "Error copying file:\n" + (source / "OrbilineUp.8bf").string() + "\n  To:\n" +
                                    (target / "OrbilineUp.8bf").string() + ":\nNo such file or directory");
    EXPECT_EQ(ui.shown[0].caption, platform::executablePath());
}

TEST_F(PreferencesTest, WithoutALogTheInstallationGoesOn) {
    // OrbilinePath points to a folder that does not exist, so the log cannot be written, yet the
    // copying and the new PluginPath still go ahead.
    writeMachine("/usr/bin/gimp", source.string(), (settings.folder.path() / "gone").string());
    // The notice is expected to be owned by whatever the fake interface reports as the active
    // window.
    ui.active = &settings;
    InstallPlugins(source.string(), target.string());
    holdsPlugins(target);
    EXPECT_EQ(userValue("PluginPath"), SettingValue(target.string()));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, installLogNotice);
    EXPECT_EQ(ui.shown[0].owner, &settings);
}

TEST_F(PreferencesTest, WithoutTheInstallationFolderNothingIsInstalled) {
    const fs::path file = settings.folder.path() / "etc/Kavrel/Orbiline.conf";
    // Without the machine file there is no installation folder, so nothing is copied or stored and
    // one missingSettingMessage is shown.
    fs::remove(file);
    InstallPlugins(source.string(), target.string());
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(userValue("PluginPath"));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, missingSettingMessage);
}

}  // namespace
}  // namespace orbiline
