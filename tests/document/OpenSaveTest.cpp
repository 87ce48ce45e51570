/*
 * Drives SixImage's open, save, Save As, save-query and template commands through a scripted user
 * interface. Each test queues dialog answers and message results, then checks the dialog requests
 * made, the files left in a temporary maps folder, the document's path, type, title and dirty
 * flag, and the LastFolder and LastType settings. The fixture creates the folder and fixes the PCX
 * options, so written PCX files do not depend on stored settings. writtenSet puts a painted set on
 * disk without any dialog, so open tests have a set to read.
 */
#include "dialogs/Settings.h"
#include "document/FileTypes.h"
#include "document/MapTestSupport.h"
#include "document/OpenSave.h"
#include "document/SixImage.h"
#include "images/IoException.h"
#include "pcx/Colormap.h"
#include "pcx/PcxTestSupport.h"
#include "platform/System.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace orbiline {
namespace {

namespace fs = std::filesystem;
using platform::MessageButtons;
using platform::MessageResult;
using testing::FileDialogAnswer;

using testing::storedNumber;
using testing::storedText;

// Collects entry names into a set, so comparisons ignore directory order.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// The expected file names of a whole set: one per face suffix and extension, e.g. base "sky" with
// {".tga"} gives skyft.tga and its siblings.
std::set<std::string> setFiles(const std::string& base, std::initializer_list<const char*> extensions) {
    std::set<std::string> names;
    for (const char* suffix : quakeFaceSuffixes)
        for (const char* extension : extensions) names.insert(base + suffix + extension);
    return names;
}

class OpenSaveTest : public ::testing::Test {
protected:
    OpenSaveTest() {
        fs::create_directories(maps);
        overridePcxOptions({.colormap = "", .dither = 0, .resize = false});
    }

    std::unique_ptr<SixImage> paintedMap(int seed = 0) {
        auto map = std::make_unique<SixImage>(ImageSize{8, 8}, ImageSize{8, 8});
        testing::paintFaces(*map, seed);
        return map;
    }
    // A set on disk, written without any dialog.
    std::unique_ptr<SixImage> writtenSet(const std::string& path, int type) {
        auto map = paintedMap();
        map->path = path;
        map->fileType = type;
        map->writeFaces();
        return map;
    }
    std::string inMaps(const std::string& name) const { return (maps / name).string(); }

    // settings is declared first because maps is built from its folder.
    testing::PcxSettings settings;
    testing::ScriptedUserInterface ui;
    fs::path maps = settings.folder.path() / "maps";
};

// The dialog starts in LastFolder with the LastType filter; the chosen .pcx name switches the type
// to 1 even though filter 0 was chosen, and the settings then store the chosen file's folder and
// type.
TEST_F(OpenSaveTest, OpenStartsWhereTheLastEndedAndSwitchesTypeByTheChosenName) {
    const auto written = writtenSet(inMaps("skyft.pcx"), 1);
    WriteSettingString("LastFolder", "/somewhere");
    WriteSettingNumber("LastType", 1);
    ui.openAnswers.push_back(FileDialogAnswer::choose(inMaps("skyft.pcx"), 0));

    SixImage map;
    // 0 reports a completed open; the cancel tests below expect 1.
    ASSERT_EQ(map.openWithDialog(&ui, false), 0);

    ASSERT_EQ(ui.openRequests.size(), 1u);
    const platform::FileDialogRequest& request = ui.openRequests[0];
    EXPECT_EQ(request.owner, &ui);
    EXPECT_EQ(request.folder, "/somewhere");
    EXPECT_EQ(request.filter, 1);
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].description, "QuakeII, Targa");
    EXPECT_EQ(request.filters[1].pattern, "*ft.pcx;*ft.tga");

    // "QuakeII, Targa" was selected, but only the PCX type reads a .pcx name.
    for (const OpenedFile& file : map.openedFiles()) {
        EXPECT_TRUE(file.read) << file.fileName;
        EXPECT_TRUE(file.fileName.ends_with(".pcx")) << file.fileName;
    }
    EXPECT_EQ(map.fileType, 1);
    EXPECT_EQ(map.path, inMaps("skyft.pcx"));
    EXPECT_EQ(map.title, "sky");
    EXPECT_FALSE(map.dirty);
    EXPECT_EQ(storedText("LastFolder"), maps.string());
    EXPECT_EQ(storedNumber("LastType"), 1u);
}

// Choosing any face opens the whole set and the path becomes the ft face; Save with a known path
// writes the same set back without asking for a name.
TEST_F(OpenSaveTest, AnyFaceOfASetOpensItAndSaveWritesItBackWithoutADialog) {
    const auto written = writtenSet(inMaps("skyft.tga"), 0);
    ui.openAnswers.push_back(FileDialogAnswer::choose(inMaps("skyup.tga"), 0));
    SixImage map;
    ASSERT_EQ(map.openWithDialog(nullptr, false), 0);
    EXPECT_EQ(map.path, inMaps("skyft.tga"));
    EXPECT_EQ(map.fileType, 0);
    for (int index = 0; index < faceCount; ++index)
        EXPECT_TRUE(testing::samePixels(*map.face(index), *written->face(index))) << index;

    // A different seed makes the saved pixels differ from those on disk, so the reread proves the
    // write happened.
    testing::paintFaces(map, 7);
    map.dirty = true;
    ASSERT_EQ(map.save(nullptr), 0);
    EXPECT_TRUE(ui.saveRequests.empty());
    EXPECT_FALSE(map.dirty);
    EXPECT_EQ(ui.waitCursorsShown, 2);  // opening, then writing
    EXPECT_EQ(ui.waitCursorDepth, 0);
    EXPECT_EQ(filesIn(maps), setFiles("sky", {".tga"}));

    SixImage reread;
    reread.openFile(nullptr, 0, inMaps("skyft.tga"));
    for (int index = 0; index < faceCount; ++index)
        EXPECT_TRUE(testing::samePixels(*reread.face(index), *map.face(index))) << index;
}

// The entered name and the chosen filter set the type: a .pcx name gives type 1, filter 1 gives
// type 1 and both formats, and a name without a face suffix becomes the base, so "sky.tga" gives
// sky.tgaft.tga and its siblings.
TEST_F(OpenSaveTest, SaveAsDerivesTheSetAndItsTypeFromTheEnteredName) {
    struct Case {
        const char* entered;
        int filter;
        int type;
        std::set<std::string> files;
    };
    const Case cases[] = {
        {"sky", 0, 0, setFiles("sky", {".tga"})},
        {"skyft.tga", 0, 0, setFiles("sky", {".tga"})},
        {"sky.tga", 0, 0, setFiles("sky.tga", {".tga"})},
        {"skyft.pcx", 0, 1, setFiles("sky", {".tga", ".pcx"})},
        {"skyft.tga", 1, 1, setFiles("sky", {".tga", ".pcx"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entered) + " with filter " + std::to_string(c.filter));
        fs::remove_all(maps);
        fs::create_directories(maps);
        const auto map = paintedMap();
        map->dirty = true;
        ui.saveAnswers.push_back(FileDialogAnswer::choose(inMaps(c.entered), c.filter));

        ASSERT_EQ(map->saveAs(nullptr), 0);
        EXPECT_EQ(filesIn(maps), c.files);
        EXPECT_EQ(map->path, inMaps(c.entered));
        EXPECT_EQ(map->fileType, c.type);
        EXPECT_FALSE(map->dirty);
        EXPECT_EQ(storedText("LastFolder"), maps.string());
        EXPECT_EQ(storedNumber("LastType"), static_cast<std::uint32_t>(c.type));
    }
    // The next Save As starts in the folder and with the type of the last.
    ASSERT_EQ(ui.saveRequests.size(), 5u);
    EXPECT_EQ(ui.saveRequests.back().folder, maps.string());
    const auto fresh = paintedMap();
    fresh->saveAs(nullptr);
    EXPECT_EQ(ui.saveRequests.back().filter, 1);
}

// A cancel returns 1 and a failed write throws, and neither changes the path, type or dirty flag,
// stores a setting or shows a message; the wait cursor is released even after the throw.
TEST_F(OpenSaveTest, FailuresAndCancelsRememberNothingAndKeepTheDocumentsFile) {
    const auto map = writtenSet(inMaps("skyft.tga"), 0);
    map->dirty = true;

    ui.saveAnswers.push_back(FileDialogAnswer::cancel());
    EXPECT_EQ(map->saveAs(nullptr), 1);
    ui.saveAnswers.push_back(FileDialogAnswer::choose(inMaps("missing/skyft.pcx"), 1));
    EXPECT_THROW(map->saveAs(nullptr), ioException);
    EXPECT_EQ(ui.waitCursorDepth, 0);
    EXPECT_EQ(map->path, inMaps("skyft.tga"));
    EXPECT_EQ(map->fileType, 0);
    EXPECT_TRUE(map->dirty);

    ui.openAnswers.push_back(FileDialogAnswer::cancel());
    EXPECT_EQ(SixImage().openWithDialog(nullptr, false), 1);
    ui.openAnswers.push_back(FileDialogAnswer::choose(inMaps("nothingft.tga"), 0));
    EXPECT_THROW(SixImage().openWithDialog(nullptr, false), ioException);

    EXPECT_FALSE(settings.userFileExists());
    EXPECT_TRUE(ui.shown.empty());
}

// An unchanged map asks nothing; no saves nothing and returns 0; cancel returns 1; yes always
// opens Save As, and cancelling it returns 1.
TEST_F(OpenSaveTest, QuerySaveAsksOnlyForChangesAndSavesThroughSaveAs) {
    struct Case {
        const char* name;
        bool dirty;
        std::vector<MessageResult> answers;
        std::optional<std::string> saveAs;  // the name entered; none: the dialog is cancelled
        int result;
    };
    const Case cases[] = {
        {"unchanged", false, {}, std::nullopt, 0},
        {"no", true, {MessageResult::no}, std::nullopt, 0},
        {"cancel", true, {MessageResult::cancel}, std::nullopt, 1},
        {"yes, save cancelled", true, {MessageResult::yes}, std::nullopt, 1},
        {"yes, saved", true, {MessageResult::yes}, "other", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        ui.saveRequests.clear();
        const auto map = writtenSet(inMaps("skyft.tga"), 0);
        map->dirty = c.dirty;
        ui.answers = c.answers;
        ui.saveAnswers.push_back(c.saveAs ? FileDialogAnswer::choose(inMaps(*c.saveAs), 0)
                                          : FileDialogAnswer::cancel());

        EXPECT_EQ(map->querySave(&ui, MessageButtons::yesNoCancel), c.result);
        if (!c.dirty) {
            EXPECT_TRUE(ui.shown.empty());
            ui.saveAnswers.clear();
            continue;
        }
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, "Save changes to sky?");
        EXPECT_EQ(ui.shown[0].caption, "Orbiline");
        EXPECT_EQ(ui.shown[0].owner, &ui);
        EXPECT_EQ(ui.shown[0].buttons, MessageButtons::yesNoCancel);
        EXPECT_EQ(ui.shown[0].icon, platform::MessageIcon::exclamation);
        // Yes always asks for a name, although the map has one.
        EXPECT_EQ(ui.saveRequests.size(), c.answers[0] == MessageResult::yes ? 1u : 0u);
        if (c.saveAs) {
            // "other" with filter 0 becomes the base of a Targa set.
            EXPECT_TRUE(fs::exists(inMaps(*c.saveAs + "ft.tga")));
        }
        ui.saveAnswers.clear();
    }
}

// The failed write is reported in a box captioned with the executable's path, then the question is
// asked again; "no" ends with 0 and the map stays unnamed and dirty.
TEST_F(OpenSaveTest, QuerySaveReportsAFailedSaveAndAsksAgain) {
    const auto map = paintedMap();
    map->dirty = true;
    ui.answers = {MessageResult::yes, MessageResult::ok, MessageResult::no};
    ui.saveAnswers.push_back(FileDialogAnswer::choose(inMaps("missing/sky"), 0));

    EXPECT_EQ(map->querySave(nullptr, MessageButtons::yesNoCancel), 0);
    ASSERT_EQ(ui.shown.size(), 3u);
    // A map without a path is named "Orbiline file" in the question.
    EXPECT_EQ(ui.shown[0].text, "Save changes to Orbiline file?");
    EXPECT_EQ(ui.shown[1].text, "IO Error opening " + inMaps("missing/skyft.tga"));
    EXPECT_EQ(ui.shown[1].caption, platform::executablePath());
    EXPECT_EQ(ui.shown[1].buttons, MessageButtons::ok);
    EXPECT_EQ(ui.shown[2].text, ui.shown[0].text);
    EXPECT_TRUE(map->dirty);
    EXPECT_TRUE(map->path.empty());
}

// The Options button is enabled only while filter 1 is selected; clicking it opens the PCX options
// dialog owned by the file panel, and the hook remembers type 1.
TEST_F(OpenSaveTest, OptionsButtonFollowsTheSelectedTypeAndShowsThePcxOptions) {
    const auto map = paintedMap();
    ui.dialogScripts.push_back([](testing::FakeDialogWindow& dialog) {
        EXPECT_EQ(dialog.name(), "PCXOPTIONS");
        dialog.click(platform::okId);
    });
    ui.saveAnswers.push_back(FileDialogAnswer::cancel([](testing::FakeFilePanel& panel) {
        EXPECT_EQ(panel.name(), "SAVEASOPTIONS");
        EXPECT_FALSE(panel.isItemEnabled(SaveAsOptionsHook::optionsId));
        panel.selectFilter(1);
        EXPECT_TRUE(panel.isItemEnabled(SaveAsOptionsHook::optionsId));
        panel.click(SaveAsOptionsHook::optionsId);
        panel.selectFilter(0);
        EXPECT_FALSE(panel.isItemEnabled(SaveAsOptionsHook::optionsId));
        panel.selectFilter(1);
    }));

    EXPECT_EQ(map->saveAs(nullptr), 1);
    ASSERT_EQ(ui.dialogs.size(), 2u);  // the panel, then the options dialog it opened
    EXPECT_EQ(ui.dialogOwners[1], ui.dialogs[0]->window());
    EXPECT_EQ(ui.dialogs[1]->result, 1);
    EXPECT_TRUE(ui.dialogScripts.empty());
    EXPECT_EQ(saveAsOptionsHook().rememberedType(), 1);

    // The next dialog starts with its own filter, whatever the last one ended with.
    ui.saveAnswers.push_back(FileDialogAnswer::cancel([](testing::FakeFilePanel& panel) {
        EXPECT_FALSE(panel.isItemEnabled(SaveAsOptionsHook::optionsId));
    }));
    // With type 0 the next panel starts with the Options button disabled, although the previous
    // one ended on filter 1.
    map->fileType = 0;
    map->saveAs(nullptr);
}

// Templates open from TemplatePath, by name or through the dialog, and leave the map without path,
// title or type and the settings without LastFolder or LastType.
TEST_F(OpenSaveTest, TemplatesOpenFromTheTemplateFolderAndKeepNoFile) {
    const fs::path templates = settings.folder.path() / "templates";
    fs::create_directories(templates);
    WriteSettingString("TemplatePath", templates.string());
    const auto written = writtenSet((templates / "starsft.pcx").string(), 1);

    SixImage byName;
    ASSERT_TRUE(openTemplateInto(nullptr, "starsft.pcx", byName));
    EXPECT_TRUE(byName.openedFiles()[0].fileName.ends_with("starsft.pcx"));

    ui.openAnswers.push_back(FileDialogAnswer::choose((templates / "starsup.tga").string(), 1));
    SixImage chosen;
    ASSERT_EQ(chosen.openWithDialog(nullptr, true), 0);
    EXPECT_EQ(ui.openRequests[0].folder, templates.string());
    EXPECT_EQ(ui.openRequests[0].filter, 1);

    for (const SixImage* map : {&byName, &chosen}) {
        EXPECT_TRUE(map->path.empty());
        EXPECT_FALSE(map->title);
        EXPECT_EQ(map->fileType, -1);
        for (int index = 0; index < faceCount; ++index)
            EXPECT_NE(map->face(index), nullptr);
    }
    EXPECT_FALSE(storedText("LastFolder"));
    EXPECT_FALSE(storedNumber("LastType"));
    EXPECT_TRUE(ui.shown.empty());
}

// Without TemplatePath the first of two messages is the missing-setting text; with it, a missing
// file or a folder in place of a picture gives one message naming the template, owned by the
// active window.
TEST_F(OpenSaveTest, AMissingTemplateIsNamedInOneMessage) {
    const fs::path templates = settings.folder.path() / "templates";
    fs::create_directories(templates);
    ui.active = &settings;

    SixImage withoutFolder;
    EXPECT_FALSE(openTemplateInto(nullptr, "skyft.tga", withoutFolder));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, missingSettingMessage);

    WriteSettingString("TemplatePath", templates.string());
    // A folder with a face name exists but holds no picture, so opening it must fail like a
    // missing file.
    fs::create_directories(templates / "emptyft.tga");  // there, but no picture
    for (const char* name : {"nothingft.tga", "emptyft.tga"}) {
        ui.shown.clear();
        SixImage map;
        EXPECT_FALSE(openTemplateInto(nullptr, name, map));
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, std::string("Could not open template \"") + name + "\"");
        EXPECT_EQ(ui.shown[0].owner, &settings);
        EXPECT_EQ(ui.shown[0].caption, platform::executablePath());
        EXPECT_EQ(ui.shown[0].buttons, MessageButtons::ok);
    }
}

}  // namespace
}  // namespace orbiline
