/*
 * Tests the New Environment Map dialog through a scripted fake window layer. It covers how typed
 * sizes are parsed, how the size edit is rewritten when it loses the focus, how the proposed size
 * carries over from one dialog to the next, opening a template, and ignoring commands that arrive
 * while the dialog is being set up. The fixture proposes 512 x 512 and sets block->hasImage to 7,
 * so each test can see whether and how the dialog changed that flag. show() queues a script that
 * ScriptedUserInterface plays when the dialog runs, and ui.dialogs.back() holds the finished
 * window for later checks.
 */
#include "dialogs/NewMapDialog.h"

#include "dialogs/Settings.h"
#include "pcx/PcxTestSupport.h"
#include "pluginlink/IpcBlock.h"
#include "support/TestSupport.h"
#include "view/PaintedSixImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orbiline {
namespace {

using namespace new_map_dialog;
using testing::FakeDialogWindow;
using testing::FileDialogAnswer;

class NewMapDialogTest : public ::testing::Test {
protected:
    // The proposed size outlives a single dialog, as the second half of the focus test shows, so
    // each test starts from a known 512 x 512.
    NewMapDialogTest() {
        proposeNewMapSize({512, 512});
        block->hasImage = 7;
    }

    // Runs the dialog with the user's part played by script.
    std::unique_ptr<PaintedSixImage> show(std::function<void(FakeDialogWindow&)> script) {
        // The script must be queued before ShowNewMapDialog runs, because the fake interface takes
        // the next queued script when the dialog appears.
        ui.dialogScripts.push_back(std::move(script));
        std::unique_ptr<PaintedSixImage> map = ShowNewMapDialog(&settings, *block);
        // The owner recorded by the fake interface must be the settings object passed as the
        // dialog's parent.
        EXPECT_EQ(ui.dialogOwners.back(), &settings);
        return map;
    }
    // The window of the most recent dialog, read after show() returns to check which control ended
    // it.
    const FakeDialogWindow& dialog() const { return *ui.dialogs.back(); }

    testing::PcxSettings settings;
    testing::ScriptedUserInterface ui;
    std::unique_ptr<IpcBlock> block = std::make_unique<IpcBlock>();
};

TEST(NewMapSize, IsReadFromTheLeadingNumberAndTheTrailingDigits) {
    struct Case {
        const char* typed;
        std::optional<ImageSize> size;
    };
    // Sizes are accepted only from 32 to 2048 per side, so 31 and 2049 fail while 32 and 2048
    // pass; a single number gives a square. The twenty-character case is cut to
    // "00000000000000064x6", which gives a height of 6 and is refused.
    const Case cases[] = {
        {"1024x768", ImageSize{1024, 768}},
        {"1024 x 768", ImageSize{1024, 768}},
        {"  +640 * 480", ImageSize{640, 480}},
        {"256", ImageSize{256, 256}},
        {"32 x 2048", ImageSize{32, 2048}},
        {"2048x32", ImageSize{2048, 32}},
        {"12abc 64", std::nullopt},  // the width reads as 12
        {"64 x 768 ", ImageSize{64, 768}},  // one character after the digits still leaves them
        {"640 by 480 pixels", std::nullopt},
        {"16 x 16", std::nullopt},
        {"31 x 512", std::nullopt},
        {"512 x 2049", std::nullopt},
        {"4096 x 4096", std::nullopt},
        {"-512 x 512", std::nullopt},
        {"99999999999 x 512", std::nullopt},  // no wrapping into range
        {"512 x 4294967808", std::nullopt},
        {"", std::nullopt},
        {"x", std::nullopt},
        // Only the first 19 characters count.
        {"0000000000000064x64", ImageSize{64, 64}},
        {"00000000000000064x64", std::nullopt},
    };
    for (const Case& c : cases) {
        // Labels any failing expectation with the text that was typed.
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        EXPECT_EQ(readNewMapSize(c.typed), c.size);
    }
}

TEST_F(NewMapDialogTest, TheEditShowsTheSizeInEffectOnceItLosesTheFocus) {
    const std::unique_ptr<PaintedSixImage> map = show([](FakeDialogWindow& window) {
        EXPECT_EQ(window.itemText(sizeEditId), "512 x 512");
        EXPECT_EQ(window.itemText(memoryId), "x 6  =  4.5 MB");
        window.typeText(sizeEditId, "1024x768");
        EXPECT_EQ(window.itemText(memoryId), "x 6  =  4.5 MB");  // not before the focus moves on
        window.leaveItem(sizeEditId);
        EXPECT_EQ(window.itemText(sizeEditId), "1024 x 768");
        EXPECT_EQ(window.itemText(memoryId), "x 6  =  13.5 MB");
        // Text that cannot be read as a size makes the edit fall back, on leaving, to the size in
        // effect, 1024 x 768.
        window.typeText(sizeEditId, "640 by 480 pixels");
        window.leaveItem(sizeEditId);
        EXPECT_EQ(window.itemText(sizeEditId), "1024 x 768");
        window.pressEscape();  // ignored
        EXPECT_FALSE(window.ended());
        // Ending the dialog with emptyMapId creates a blank map at the size in effect.
        window.click(emptyMapId);
    });
    EXPECT_EQ(dialog().result, emptyMapId);
    ASSERT_NE(map, nullptr);
    // Every one of the faceCount faces takes the new size, not only the front one.
    for (int index = 0; index < faceCount; ++index) EXPECT_EQ(map->face(index)->size(), (ImageSize{1024, 768}));
    EXPECT_FALSE(map->dirty);
    // Creating an empty map changes the flag from 7 to 1.
    EXPECT_EQ(block->hasImage, 1u);

    // The size is kept for the run, also by a dialog that was cancelled.
    EXPECT_EQ(show([](FakeDialogWindow& window) {
                  EXPECT_EQ(window.itemText(sizeEditId), "1024 x 768");
                  window.typeText(sizeEditId, "64");
                  window.leaveItem(sizeEditId);
                  window.click(cancelButtonId);
              }),
              nullptr);
    EXPECT_EQ(dialog().result, cancelButtonId);
    // The 64 typed before Cancel was read as the square 64 x 64 when the edit lost the focus, and
    // it stays the proposed size.
    EXPECT_EQ(proposedNewMapSize(), (ImageSize{64, 64}));
    EXPECT_EQ(block->hasImage, 1u);

    // A size proposed from outside replaces the remembered one for the next dialog.
    proposeNewMapSize({300, 200});
    show([](FakeDialogWindow& window) {
        EXPECT_EQ(window.itemText(sizeEditId), "300 x 200");
        window.click(cancelButtonId);
    });
}

TEST_F(NewMapDialogTest, ATemplateIsOpenedInsteadOrNothingWhenItCannotBe) {
    const std::string templates = settings.folder.path().string();
    WriteSettingString("TemplatePath", templates);
    // Writes an 8 x 8 six-face set into the template folder. The open-dialog answer below names
    // another face file, starsbk.tga, and the set is still read at 8 x 8.
    SixImage written({8, 8}, {8, 8});
    written.path = settings.folder.file("starsft.tga");
    written.fileType = 0;
    written.writeFaces();

    ui.openAnswers.push_back(FileDialogAnswer::choose(settings.folder.file("starsbk.tga"), 0));
    const std::unique_ptr<PaintedSixImage> map = show([](FakeDialogWindow& window) { window.click(templateId); });
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->face(front)->size(), (ImageSize{8, 8}));
    // A map opened from a template carries no path, so it is not tied to the template file.
    EXPECT_TRUE(map->path.empty());
    // The file dialog starts in the folder stored as TemplatePath.
    EXPECT_EQ(ui.openRequests.back().folder, templates);
    // Opening a template sets the flag to 0.
    EXPECT_EQ(block->hasImage, 0u);

    struct Case {
        const char* what;
        FileDialogAnswer answer;
        std::size_t messages;
    };
    // Cancelling the file dialog shows no message, and a set that cannot be read shows exactly
    // one. Both cases return no map.
    const Case cases[] = {
        {"cancelled", FileDialogAnswer::cancel(), 0},
        {"unreadable", FileDialogAnswer::choose(settings.folder.file("nothingft.tga"), 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.shown.clear();
        // Resetting the flag to 7 shows that even a failed template open sets it to 0.
        block->hasImage = 7;
        ui.openAnswers.push_back(c.answer);
        EXPECT_EQ(show([](FakeDialogWindow& window) { window.click(templateId); }), nullptr);
        EXPECT_EQ(block->hasImage, 0u);
        ASSERT_EQ(ui.shown.size(), c.messages);
        if (c.messages != 0) {
            // The message names the set with the face part of the chosen file replaced:
            // nothingft.tga is reported as nothing_*.tga.
            EXPECT_EQ(ui.shown[0].text, "IO Error reading " + settings.folder.file("nothing_*.tga"));
        }
    }
}

// The window layer may report the edit's first text while the dialog is being set up.
TEST_F(NewMapDialogTest, CommandsDuringSetUpAreIgnored) {
    // On every setItemText this window leaves the item and clicks emptyMapId, so the dialog
    // procedure receives commands from inside its own initDialog.
    class EchoingWindow final : public FakeDialogWindow {
    public:
        using FakeDialogWindow::FakeDialogWindow;
        void setItemText(int id, std::string_view text) override {
            FakeDialogWindow::setItemText(id, text);
            leaveItem(id);
            click(emptyMapId);
        }
    };
    // A minimal interface that answers every message with ok and runs each dialog only through
    // initDialog in an EchoingWindow.
    class EchoingInterface final : public platform::UserInterface {
    public:
        platform::MessageResult showMessage(const platform::MessageBoxRequest&) override {
            return platform::MessageResult::ok;
        }
        int runDialog(const platform::DialogTemplate& form, platform::DialogProcedure& procedure,
                      platform::WindowRef) override {
            EchoingWindow window(form, procedure);
            procedure.initDialog(window);
            // -1 stands for a dialog that nothing ended.
            return window.result.value_or(-1);
        }
    } echoing;
    // The previous interface is put back after the call so later tests keep the scripted one. A
    // failing EXPECT does not return early, so the restore still runs.
    platform::UserInterface* previous = platform::installUserInterface(&echoing);
    EXPECT_EQ(ShowNewMapDialog(nullptr, *block), nullptr);
    platform::installUserInterface(previous);
    // The flag left at 7 and the null map show that the emptyMapId click made during set-up
    // created nothing.
    EXPECT_EQ(block->hasImage, 7u);
}

}  // namespace
}  // namespace orbiline
