/*
 * Tests of the PCX options dialog, driven through a scripted user interface: each show queues a
 * script that plays the user while the dialog is open and returns the fake window for checks after
 * it closes. Options written with WriteSettingString and WriteSettingNumber before a show are what
 * the dialog opens with, and storedText and storedNumber read back what it stored. The cases cover
 * the values shown at opening, OK storing the dither amount and resizing, a colormap choice that
 * is stored at once, and the rules for typed amounts.
 */
#include "dialogs/Settings.h"
#include "pcx/PcxOptionsDialog.h"
#include "pcx/PcxTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orbiline {
namespace {

using testing::FakeDialogWindow;
using testing::FileDialogAnswer;

using namespace pcx_options;
using testing::storedNumber;
using testing::storedText;

class PcxOptionsDialogTest : public ::testing::Test {
protected:
    // Shows the dialog with the user's part played by script; the dialog as the user left it.
    FakeDialogWindow& show(std::function<void(FakeDialogWindow&)> script) {
        // The script is queued before ShowPcxOptions runs, so the fake interface has it ready when
        // the dialog opens.
        ui.dialogScripts.push_back(std::move(script));
        ShowPcxOptions(&settings);
        // The dialog must be shown for the same settings object the test passed in.
        EXPECT_EQ(ui.dialogOwners.back(), &settings);
        return *ui.dialogs.back();
    }

    testing::PcxSettings settings;
    testing::ScriptedUserInterface ui;
};

TEST_F(PcxOptionsDialogTest, OpensWithTheStoredOptions) {
    // With nothing stored, the dialog shows the built-in palette's name, an amount of 160 in both
    // bar and edit, resizing checked, and a bar from 0 to 255 moving 1 per line and 10 per page.
    const FakeDialogWindow& defaults = show([](FakeDialogWindow&) {});
    EXPECT_EQ(defaults.itemText(colormapNameId), "QuakeII Palette");
    EXPECT_EQ(defaults.trackbarPosition(amountBarId), 160);
    EXPECT_EQ(defaults.itemText(amountEditId), "160");
    EXPECT_TRUE(defaults.isChecked(resizeId));
    const FakeDialogWindow::Trackbar& bar = defaults.trackbars.at(amountBarId);
    EXPECT_EQ(bar.minimum, 0);
    EXPECT_EQ(bar.maximum, 255);
    EXPECT_EQ(bar.lineSize, 1);
    EXPECT_EQ(bar.pageSize, 10);

    // A stored colormap path is shown by its file name only: "/maps/palettes/sky.pal" appears as
    // "sky.pal".
    WriteSettingString("PCXColormap", "/maps/palettes/sky.pal");
    WriteSettingNumber("PCXDither", 37);
    WriteSettingNumber("PCXResize", 0);
    const FakeDialogWindow& stored = show([](FakeDialogWindow&) {});
    EXPECT_EQ(stored.itemText(colormapNameId), "sky.pal");
    EXPECT_EQ(stored.trackbarPosition(amountBarId), 37);
    EXPECT_EQ(stored.itemText(amountEditId), "37");
    EXPECT_FALSE(stored.isChecked(resizeId));
}

// The full and none buttons set 255 and 0 in both edit and bar, and moving the bar updates the
// edit. Escape does not close this dialog, and only OK stores anything.
TEST_F(PcxOptionsDialogTest, OkStoresAmountAndResizingAndEscapeIsIgnored) {
    const FakeDialogWindow& dialog = show([](FakeDialogWindow& window) {
        window.click(fullId);
        EXPECT_EQ(window.itemText(amountEditId), "255");
        EXPECT_EQ(window.trackbarPosition(amountBarId), 255);
        window.click(noneId);
        EXPECT_EQ(window.itemText(amountEditId), "0");
        window.moveTrackbar(amountBarId, 42);
        EXPECT_EQ(window.itemText(amountEditId), "42");
        window.click(resizeId);
        window.pressEscape();
        EXPECT_FALSE(window.ended());
        // Until OK, no amount has been stored, even after several changes.
        EXPECT_FALSE(storedNumber("PCXDither"));
        window.click(platform::okId);
    });
    EXPECT_EQ(dialog.result, 1);
    EXPECT_EQ(storedNumber("PCXDither"), 42u);
    EXPECT_EQ(storedNumber("PCXResize"), 0u);
    // OK never writes the colormap setting when it was left untouched.
    EXPECT_FALSE(storedText("PCXColormap"));
}

TEST_F(PcxOptionsDialogTest, AColormapChoiceIsStoredAtOnce) {
    const std::string current = settings.folder.file("old.act");
    const std::string chosen = settings.folder.file("new.pal");
    WriteSettingString("PCXColormap", current);
    // The two answers are used in order, one per click of Browse: the first chooses a file, the
    // second cancels.
    ui.openAnswers.push_back(FileDialogAnswer::choose(chosen, 0));
    ui.openAnswers.push_back(FileDialogAnswer::cancel());

    show([&](FakeDialogWindow& window) {
        window.click(browseId);
        EXPECT_EQ(window.itemText(colormapNameId), "new.pal");
        EXPECT_EQ(storedText("PCXColormap"), chosen);
        window.click(browseId);  // cancelled: nothing changes
        EXPECT_EQ(storedText("PCXColormap"), chosen);
        window.pressEscape();
    });
    ASSERT_EQ(ui.openRequests.size(), 2u);
    const platform::FileDialogRequest& request = ui.openRequests[0];
    // The open dialog is owned by the options dialog's own window.
    EXPECT_EQ(request.owner, ui.dialogs.back()->window());
    EXPECT_EQ(request.title, "Use colormap...");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].description, "Colormap files (*.pal *.act)");
    EXPECT_EQ(request.filters[0].pattern, "*.act;*.pal");
    // It starts in the folder of the stored colormap, with that path as the file name.
    EXPECT_EQ(request.folder, settings.folder.path().string());
    EXPECT_EQ(request.fileName, current);
    EXPECT_TRUE(request.mustExist);
    // The second browse starts from the file just chosen, which shows that the choice was stored
    // before it.
    EXPECT_EQ(ui.openRequests[1].fileName, chosen);

    show([](FakeDialogWindow& window) {
        EXPECT_EQ(window.itemText(colormapNameId), "new.pal");
        // Default shows the built-in palette name, and the choice survives Escape, as browsing
        // does.
        window.click(defaultId);
        EXPECT_EQ(window.itemText(colormapNameId), "QuakeII Palette");
        window.pressEscape();
    });
    // Choosing the default stores an empty string, not a missing value: storedText gives "" rather
    // than nullopt.
    EXPECT_EQ(storedText("PCXColormap"), "");
}

TEST_F(PcxOptionsDialogTest, TheEditMovesTheTrackbarOnlyWithAnAmountInRange) {
    struct Case {
        const char* typed;
        int position;
        const char* edit;  // what the edit shows afterwards
    };
    const Case cases[] = {
        {"0", 0, "0"},
        {"255", 255, "255"},
        {"007", 7, "007"},
        {"256", 160, "160"},
        {"99999999", 160, "160"},  // its first seven digits are read, and are too many
        {"2550000", 160, "160"},
        {"", 160, ""},  // emptied before typing: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        show([&](FakeDialogWindow& window) {
            // Each show opens a new dialog, which starts at the stored 160 for every case.
            window.typeText(amountEditId, c.typed);
            EXPECT_EQ(window.trackbarPosition(amountBarId), c.position);
            EXPECT_EQ(window.itemText(amountEditId), c.edit);
            window.click(platform::okId);
        });
        // OK stores the bar's position, not the edit's text.
        EXPECT_EQ(storedNumber("PCXDither"), static_cast<std::uint32_t>(c.position));
        // Puts 160 back so the next case starts from the same position.
        WriteSettingNumber("PCXDither", 160);
    }
}

}  // namespace
}  // namespace orbiline
