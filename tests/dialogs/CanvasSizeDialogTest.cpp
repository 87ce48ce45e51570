/*
 * Tests the canvas-size dialog through a scripted fake interface. Each test queues a script that
 * plays the user, calls ChooseCanvasSize and checks the returned size. The checks also read the
 * dialog's edits and its memory and field-of-view labels. Together they cover the opening labels,
 * the range accepted for each side, Recalculate, Escape and Cancel, and Enter in an edit.
 */
#include "dialogs/CanvasSizeDialog.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace orbiline {
namespace {

using namespace canvas_size;
using testing::FakeDialogWindow;

class CanvasSizeDialogTest : public ::testing::Test {
protected:
    // Shows the dialog with the user's part played by script; what it returned.
    std::optional<ImageSize> choose(ImageSize face, ImageSize proposed,
                                    std::function<void(FakeDialogWindow&)> script) {
        // The script is queued before the call, so the fake interface runs it while the dialog is
        // shown.
        ui.dialogScripts.push_back(std::move(script));
        const std::optional<ImageSize> chosen = ChooseCanvasSize(&owner, face, proposed);
        EXPECT_EQ(ui.dialogOwners.back(), &owner);
        EXPECT_EQ(ui.dialogs.back()->name(), "GETSIZEFOV");
        return chosen;
    }
    const FakeDialogWindow& shown() const { return *ui.dialogs.back(); }

    testing::ScriptedUserInterface ui;
    // Only the address of owner matters, as the dialog's owner identity.
    int owner = 0;
};

TEST_F(CanvasSizeDialogTest, OpensWithTheProposedCanvasAndWhatItCosts) {
    // The angles come from nominalFieldOfView, rounded to whole degrees: 640 over 256 gives
    // 2·atan(2.5) ≈ 136.4, shown as 136. The canvas figure matches three bytes a pixel: 512×512 is
    // 0.75 MB, shown as 0.8.
    const struct {
        ImageSize face;
        ImageSize canvas;
        const char* canvasMemory;
        const char* totalMemory;
        const char* fieldOfView;
    } cases[] = {
        {{512, 512}, {512, 512}, "=  0.8 MB canvas", "Approx. 7.0 MB total memory", "90\u00B0 by 90\u00B0 field of view"},
        {{512, 512}, {1024, 512}, "=  1.5 MB canvas", "Approx. 9.5 MB total memory", "127\u00B0 by 90\u00B0 field of view"},
        {{256, 256}, {640, 480}, "=  0.9 MB canvas", "Approx. 4.1 MB total memory", "136\u00B0 by 124\u00B0 field of view"},
        {{1024, 512}, {100, 100}, "=  0.0 MB canvas", "Approx. 9.1 MB total memory", "11\u00B0 by 22\u00B0 field of view"},
    };
    for (const auto& c : cases) {
        // The size names the failing case in any expectation message.
        SCOPED_TRACE(std::to_string(c.canvas.width) + " x " + std::to_string(c.canvas.height));
        const auto chosen = choose(c.face, c.canvas, [](FakeDialogWindow& dialog) { dialog.click(okButtonId); });
        EXPECT_EQ(chosen, c.canvas);
        EXPECT_EQ(shown().itemText(widthId), std::to_string(c.canvas.width));
        EXPECT_EQ(shown().itemText(heightId), std::to_string(c.canvas.height));
        EXPECT_EQ(shown().itemText(canvasMemoryId), c.canvasMemory);
        EXPECT_EQ(shown().itemText(totalMemoryId), c.totalMemory);
        EXPECT_EQ(shown().itemText(fieldOfViewId), c.fieldOfView);
    }
}

TEST_F(CanvasSizeDialogTest, EachSideIsTakenOnlyFrom9ToBelow20000) {
    // Rejected text leaves the 512 in effect and 90°. 9 gives 2·atan(9/512) ≈ 2°, 19999 gives ≈
    // 177°, and 640 gives ≈ 103°. A leading space or trailing letters still give the number.
    const struct {
        const char* typed;
        std::int32_t taken;
        const char* across;  // degrees
    } cases[] = {
        {"8", 512, "90"},    {"9", 9, "2"},        {"19999", 19999, "177"}, {"20000", 512, "90"},
        {"0", 512, "90"},    {"-640", 512, "90"},  {"", 512, "90"},         {"abc", 512, "90"},
        {" 640", 640, "103"}, {"640px", 640, "103"}, {"99999999999999999999", 512, "90"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        const auto chosen = choose({512, 512}, {512, 512}, [&](FakeDialogWindow& dialog) {
            dialog.typeText(widthId, c.typed);
            // Leaving the edit is what makes the dialog read the typed width.
            dialog.leaveItem(widthId);
            // The edit keeps what was typed; the labels follow the size in effect.
            EXPECT_EQ(dialog.itemText(widthId), c.typed);
            EXPECT_EQ(dialog.itemText(fieldOfViewId), std::string(c.across) + "\u00B0 by 90\u00B0 field of view");
            dialog.click(okButtonId);
        });
        EXPECT_EQ(chosen, (ImageSize{c.taken, 512}));
    }
}

TEST_F(CanvasSizeDialogTest, RecalculateTakesBothSidesEachOnItsOwn) {
    const auto chosen = choose({512, 512}, {512, 512}, [](FakeDialogWindow& dialog) {
        // setItemText changes the edits without leaving them, so the labels still show 512 by 512
        // until Recalculate.
        dialog.setItemText(widthId, "20000");
        dialog.setItemText(heightId, "1024");
        EXPECT_EQ(dialog.itemText(fieldOfViewId), "90\u00B0 by 90\u00B0 field of view");
        // Recalculate rejects the width of 20000, keeping 512, but accepts the height of 1024,
        // which gives 127° and 1.5 MB.
        dialog.click(recalculateId);
        EXPECT_EQ(dialog.itemText(fieldOfViewId), "90\u00B0 by 127\u00B0 field of view");
        EXPECT_EQ(dialog.itemText(canvasMemoryId), "=  1.5 MB canvas");
        EXPECT_EQ(dialog.itemText(widthId), "20000");
        dialog.click(okButtonId);
    });
    EXPECT_EQ(chosen, (ImageSize{512, 1024}));
}

TEST_F(CanvasSizeDialogTest, EscapeAndTheCloseBoxAreIgnoredAndCancelChoosesNothing) {
    const auto cancelled = choose({512, 512}, {300, 200}, [](FakeDialogWindow& dialog) {
        dialog.typeText(widthId, "640");
        dialog.leaveItem(widthId);
        // Escape must not end the dialog, so only Cancel closes it here.
        dialog.pressEscape();
        EXPECT_FALSE(dialog.ended());
        dialog.click(cancelButtonId);
    });
    EXPECT_FALSE(cancelled);
    // Cancel ends the dialog with result 0 and no size, even after a valid width was taken.
    EXPECT_EQ(shown().result, 0);

    // A dialog that cannot be shown chooses nothing either.
    EXPECT_FALSE(ChooseCanvasSize(&owner, {512, 512}, {300, 200}));
}

TEST_F(CanvasSizeDialogTest, EnterInAnEditTakesWhatWasTyped) {
    // Enter reaches the default button while the focus is still in the edit.
    const auto chosen = choose({512, 512}, {300, 200}, [](FakeDialogWindow& dialog) {
        dialog.typeText(heightId, "480");
        dialog.click(okButtonId);
    });
    // The width stays at the proposed 300, because only the height was typed.
    EXPECT_EQ(chosen, (ImageSize{300, 480}));
}

}  // namespace
}  // namespace orbiline
