/*
 * Drives the main window procedure of an Application with scripted user-interface answers and a
 * fake window over a map made by testing::newMap(64). It checks view presets and keys, the
 * debugging toggle, painting and handing a view to a plug-in, closing with unsaved changes,
 * resizing, and deleting the temporary file. Commands are issued by number through
 * procedure.command and keys through press. Results are read back from the window's shown view,
 * the document, the application's channel mode and the messages collected in ui.shown.
 */
#include "shell/Application.h"
#include "shell/MainWindowProcedure.h"
#include "shell/PaintRoundTrip.h"

#include "ShellTestSupport.h"
#include "dialogs/ResizeDialog.h"
#include "shell/ErrorReport.h"
#include "platform/ProcessWatch.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orbiline {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class EditorCommands : public ::testing::Test {
protected:
    std::string shownView() const { return testing::shownView(*window); }
    // Sends the key down with both flags false.
    void press(int key) { procedure.keyDown({key, false, false}); }

    testing::ScriptedUserInterface ui;
    Application app;
    // Fields are built in declaration order, so app exists before procedure takes it and before
    // the fake window is put into it.
    MainWindowProcedure procedure{app};
    testing::FakeMainWindow* window = &testing::useFakeWindow(app, testing::newMap(64));
};

TEST_F(EditorCommands, PresetsAndArrowKeysTurnTheView) {
    procedure.command(40010);
    EXPECT_EQ(shownView(), "[h=0\u00B0 v=90\u00B0]");
    press(platform::keys::up);
    // At v=90 the up key changes nothing, so the vertical angle stops there.
    EXPECT_EQ(shownView(), "[h=0\u00B0 v=90\u00B0]");

    procedure.command(40006);
    for (int i = 0; i < 10; ++i) press(platform::keys::left);
    // Ten left presses after command 40006 are expected to show h=260; home then brings both
    // angles back to 0.
    EXPECT_EQ(shownView(), "[h=260\u00B0 v=0\u00B0]");
    press(platform::keys::home);
    EXPECT_EQ(shownView(), "[h=0\u00B0 v=0\u00B0]");

    const struct {
        int command;
        const char* shown;
    } presets[] = {{40007, "[h=270\u00B0 v=0\u00B0]"}, {40008, "[h=90\u00B0 v=0\u00B0]"},
                   {40009, "[h=180\u00B0 v=0\u00B0]"}, {40011, "[h=0\u00B0 v=-90\u00B0]"}};
    for (const auto& preset : presets) {
        procedure.command(preset.command);
        EXPECT_EQ(shownView(), preset.shown) << preset.command;
    }
    // None of these commands shows a message.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(EditorCommands, RuntimeDebuggingIsToggledAndSaidSo) {
    setRuntimeDebugging(false);
    procedure.command(40019);
    EXPECT_TRUE(runtimeDebugging());
    procedure.command(40019);
    EXPECT_FALSE(runtimeDebugging());
    // Each toggle shows its own message with an OK button, ON first and then OFF.
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text, "Run-time debugging ON");
    EXPECT_EQ(ui.shown[1].text, "Run-time debugging OFF");
    EXPECT_EQ(ui.shown[0].buttons, platform::MessageButtons::ok);
    EXPECT_FALSE(ui.shown[0].caption.empty());
}

TEST_F(EditorCommands, PaintingTakesTheViewOfTheWindow) {
    procedure.command(40007);
    // With the window showing h=270, the document gets 90 degrees horizontally, the window's
    // heading negated and wrapped.
    procedure.command(40014);
    EXPECT_FLOAT_EQ(app.document->hAngle(), radiansOf(90));
    EXPECT_FLOAT_EQ(app.document->vAngle(), 0);
}

TEST_F(EditorCommands, PaintingHandsTheViewToAPlugInAtItsSizeWhenAPictureCanHaveIt) {
    const testing::PrivateRuntimeFolder runtime;
    ASSERT_FALSE(OpenIpcChannel(app.channel));
    // Using the test's own process id gives the channel a live peer.
    app.channel->setPeerProcessId(platform::currentProcessId());
    ASSERT_NE(app.channel->peerProcess(), nullptr);
    IpcBlock& block = app.channel->block();

    // The size was written by another program; no picture can have these.
    window->shown = true;
    // A side above largestCanvasSide and negative sides must each be turned down with a message
    // and no exception, leaving the editor waiting for a request and the window shown.
    const ImageSize refused[] = {{largestCanvasSide + 1, 100}, {-1, 100}, {100, -64}};
    for (const ImageSize size : refused) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        ui.shown.clear();
        block.width = size.width;
        block.height = size.height;
        EXPECT_NO_THROW(procedure.command(40014));
        EXPECT_EQ(app.channelMode, Application::ChannelMode::waitForRequest);
        EXPECT_TRUE(window->isShown());
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_THAT(ui.shown[0].text, HasSubstr("cannot be painted"));
    }

    // A view with no field of view yet (none since start-up or the paint program's end) would
    // be rendered as a single colour.
    ASSERT_FALSE(app.document->getFOV().isSet());
    block.width = 300;
    block.height = 200;
    // With a valid 300 x 200 size, the unset field of view is replaced by the nominal one for that
    // size, the window hides, and the first tile rectangle is written to the block.
    procedure.command(40014);
    EXPECT_EQ(app.document->getFOV(), app.document->calculateNominalFOV({300, 200}));
    EXPECT_EQ(app.channelMode, Application::ChannelMode::sendView);
    EXPECT_FALSE(window->isShown());
    EXPECT_EQ(app.document->pictureSize(), (ImageSize{300, 200}));
    EXPECT_EQ(tileRect(block), firstTile({300, 200}));
}

TEST_F(EditorCommands, ClosingWithUnsavedChangesCanBeCancelled) {
    const testing::TemporaryFolder folder;
    const std::string picture = (folder.path() / "T_OLNXabc.bmp").string();
    std::ofstream(picture) << "painted";
    app.temporaryPicturePath = picture;
    app.document->dirty = true;
    PaintedSixImage* const document = app.document.get();

    // Cancel at the question leaves the window, the document and the temporary picture as they
    // were.
    ui.answers = {platform::MessageResult::cancel};
    procedure.closeRequested();
    EXPECT_FALSE(window->destroyed());
    EXPECT_FALSE(app.quit);
    EXPECT_EQ(app.document.get(), document);
    EXPECT_TRUE(std::filesystem::exists(picture));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "Save changes to Orbiline file?");
    EXPECT_EQ(ui.shown[0].buttons, platform::MessageButtons::yesNoCancel);

    ui.answers = {platform::MessageResult::no};
    // Answering no to the same question, here reached through command 40005, throws the changes
    // away: the window closes, the app quits, and the temporary picture is deleted and its path
    // cleared.
    procedure.command(40005);
    EXPECT_TRUE(window->destroyed());
    EXPECT_TRUE(app.quit);
    EXPECT_FALSE(std::filesystem::exists(picture));
    EXPECT_TRUE(app.temporaryPicturePath.empty());
}

TEST_F(EditorCommands, AnUnchangedDocumentLeavesWithoutAQuestion) {
    // A document that is not dirty closes without any question.
    procedure.closeRequested();
    EXPECT_TRUE(window->destroyed());
    EXPECT_TRUE(app.quit);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(EditorCommands, AResizedMapShowsItsChangeInTheTitle) {
    // The script runs when the resize dialog opens: it types 128 into the width, leaves the field,
    // then presses OK.
    ui.dialogScripts.push_back([](testing::FakeDialogWindow& dialog) {
        dialog.typeText(resize_dialog::widthEditId, "128");
        dialog.leaveItem(resize_dialog::widthEditId);
        dialog.click(platform::okId);
    });
    procedure.command(40018);
    EXPECT_EQ(app.document->face(front)->size(), (ImageSize{128, 128}));
    // The asterisk after the title shows that the resize marked the document as changed.
    EXPECT_THAT(window->title(), StartsWith("Untitled *"));
}

TEST(DeleteTempFile, SaysWhenThePictureCannotBeDeleted) {
    testing::ScriptedUserInterface ui;
    const testing::TemporaryFolder folder;
    const auto busy = folder.path() / "T_OLNXbusy.bmp";
    // A directory that is not empty sits at the picture's path, so deleting it is expected to fail
    // and show one message.
    std::filesystem::create_directory(busy);
    std::ofstream(busy / "inside") << "x";
    DeleteTempFile(busy.string());
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_THAT(ui.shown[0].text, StartsWith("Error deleting temporary file \"" + busy.string() + "\":\n"));

    // A path that does not exist adds no message.
    DeleteTempFile((folder.path() / "gone.bmp").string());
    EXPECT_EQ(ui.shown.size(), 1u);
}

}  // namespace
}  // namespace orbiline
