/*
 * Tests the Resize dialog on a PaintedSixImage through the scripted fake window layer. It covers
 * the values the dialog opens with, keeping width and height in proportion, resizing every face on
 * OK, falling back to the largest square that fits in memory, refusing sizes below 1 x 1, and
 * reading available memory from /proc/meminfo text. show() gives the dialog a callback that
 * returns the fixture's available field, so each test controls how much memory the dialog believes
 * it has; that field defaults to 4 GiB.
 */
#include "dialogs/ResizeDialog.h"

#include "pcx/PcxTestSupport.h"
#include "platform/System.h"
#include "support/TestSupport.h"
#include "view/PaintedSixImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace orbiline {
namespace {

using namespace resize_dialog;
using testing::FakeDialogWindow;

class ResizeDialogTest : public ::testing::Test {
protected:
    // Runs the dialog on the map with the user's part played by script.
    void show(PaintedSixImage& map, std::function<void(FakeDialogWindow&)> script) {
        ui.dialogScripts.push_back(std::move(script));
        // The callback reads available when it is called, so a value set just before show() takes
        // effect.
        ShowResizeDialog(&ui, map, [this] { return available; });
        EXPECT_EQ(ui.dialogOwners.back(), &ui);
    }
    static void allFacesAre(const PaintedSixImage& map, ImageSize size) {
        for (int index = 0; index < faceCount; ++index) EXPECT_EQ(map.face(index)->size(), size) << "face " << index;
    }

    testing::ScriptedUserInterface ui;
    // 1 << 32 bytes, or 4 GiB, is enough for every size these tests accept.
    std::optional<std::uint64_t> available = std::uint64_t{1} << 32;
};

TEST_F(ResizeDialogTest, OpensWithTheFaceSizeAndKeepsProportionsWhenAsked) {
    PaintedSixImage map({512, 384}, {512, 384});
    show(map, [](FakeDialogWindow& window) {
        EXPECT_EQ(window.itemText(currentSizeId), "512 x 384 x 6  =");
        // 512 x 384 x 6 faces x 3 bytes is 3,538,944 bytes, about 3.375 MB, which is shown as 3.4
        // MB.
        EXPECT_EQ(window.itemText(currentMemoryId), "3.4 MB");
        EXPECT_EQ(window.itemText(newMemoryId), "3.4 MB");
        EXPECT_EQ(window.itemText(widthEditId), "512");
        EXPECT_EQ(window.itemText(heightEditId), "384");
        EXPECT_TRUE(window.isChecked(constrainId));
        window.pressEscape();
    });
    EXPECT_EQ(ui.dialogs.back()->result, platform::cancelId);

    struct Case {
        int edit;
        const char* typed;
        bool constrained;
        const char* width;  // what the edits and the estimate show afterwards
        const char* height;
        const char* memory;
    };
    // With proportions kept, a width of 1000 on a 512 x 384 face gives a height of 1000 x 384 /
    // 512 = 750. Then 1000 x 750 x 18 bytes is 13,500,000, or about 12.87 MB, shown as 12.9 MB.
    // Without the constraint, 1000 x 384 x 18 gives 6.6 MB.
    const Case cases[] = {
        {widthEditId, "1024", true, "1024", "768", "13.5 MB"},
        {widthEditId, "1000", true, "1000", "750", "12.9 MB"},
        {widthEditId, "100", true, "100", "75", "0.1 MB"},
        {heightEditId, "768", true, "1024", "768", "13.5 MB"},
        {widthEditId, "1000", false, "1000", "384", "6.6 MB"},
        {heightEditId, "abc", true, "0", "abc", "0.0 MB"},
        {widthEditId, "99999999999", true, "99999999999", "1610612735", "59373627835392.0 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        show(map, [&](FakeDialogWindow& window) {
            // The constrain box starts checked, so one click clears it.
            if (!c.constrained) window.click(constrainId);
            window.typeText(c.edit, c.typed);
            window.leaveItem(c.edit);
            EXPECT_EQ(window.itemText(widthEditId), c.width);
            EXPECT_EQ(window.itemText(heightEditId), c.height);
            EXPECT_EQ(window.itemText(newMemoryId), c.memory);
            window.click(platform::cancelId);
        });
    }
    // Every case ended with Cancel, so the faces keep their size and the map stays clean.
    allFacesAre(map, {512, 384});
    EXPECT_FALSE(map.dirty);
}

TEST_F(ResizeDialogTest, OkResizesEveryFaceAndTheMapBecomesDirty) {
    PaintedSixImage map({512, 384}, {512, 384});
    // The canvas size and the face size together set the field of view. After the resize the
    // horizontal field is 2 x atan(256 / 1024), about 0.49 radians.
    map.prepareCanvas(256, 192);
    show(map, [](FakeDialogWindow& window) {
        window.typeText(widthEditId, "1024");
        window.leaveItem(widthEditId);
        window.click(platform::okId);
    });
    EXPECT_EQ(ui.dialogs.back()->result, platform::okId);
    allFacesAre(map, {1024, 768});
    EXPECT_TRUE(map.dirty);
    EXPECT_FLOAT_EQ(map.getFOV().horizontal, static_cast<float>(2 * std::atan(256.0 / 1024)));
    EXPECT_FLOAT_EQ(map.getFOV().vertical, static_cast<float>(2 * std::atan(192.0 / 768)));
    // The wait cursor is shown once during the resize and taken down again, leaving a depth of 0.
    EXPECT_EQ(ui.waitCursorsShown, 1);
    EXPECT_EQ(ui.waitCursorDepth, 0);
    EXPECT_TRUE(ui.shown.empty());

    map.dirty = false;
    // OK with the size unchanged does not mark the map dirty.
    show(map, [](FakeDialogWindow& window) { window.click(platform::okId); });  // the same size
    EXPECT_FALSE(map.dirty);
}

TEST_F(ResizeDialogTest, ASizeThatDoesNotFitIsResetToTheLargestSquareThatDoes) {
    struct Case {
        std::uint64_t available;
        std::int32_t side;
    };
    // The available memory less a 2 MiB reserve must hold side² x 18 bytes. When less than the
    // reserve is available, the whole amount counts instead: 241² x 18 is 1,045,458 bytes, which
    // fits in 1 MiB, while 242² x 18 does not.
    const Case cases[] = {
        {10485760 + 2097152, 763},  // 763² × 18 fits in 10 MiB, 764² × 18 does not
        {1048576, 241},             // below the reserve: what fits at all
        {10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        available = c.available;
        ui.shown.clear();
        PaintedSixImage map({16, 16}, {16, 16});
        const std::string side = std::to_string(c.side);
        show(map, [&](FakeDialogWindow& window) {
            // Clearing the constraint lets 2048 and 1024 stand as typed. After the reset the box
            // shows checked again.
            window.click(constrainId);
            window.typeText(widthEditId, "2048");
            window.typeText(heightEditId, "1024");
            window.click(platform::okId);
            EXPECT_FALSE(window.ended());
            EXPECT_EQ(window.itemText(widthEditId), side);
            EXPECT_EQ(window.itemText(heightEditId), side);
            EXPECT_TRUE(window.isChecked(constrainId));
            window.click(platform::okId);
        });
        // When even 1 x 1 needs 18 bytes and fewer are available, the second OK fails too and
        // shows a second message, so the faces are not checked.
        ASSERT_EQ(ui.shown.size(), c.available < 18 ? 2u : 1u);
        EXPECT_EQ(ui.shown[0].text, insufficientMemoryMessage);
        EXPECT_EQ(ui.shown[0].caption, platform::executablePath());
        EXPECT_EQ(ui.shown[0].buttons, platform::MessageButtons::ok);
        if (c.available >= 18) allFacesAre(map, {c.side, c.side});
    }
}

TEST_F(ResizeDialogTest, SizesBelowOneByOneAreRefusedAndTheDialogStaysOpen) {
    // Each of these widths is refused with one message, and the dialog stays open until Cancel.
    const char* const widths[] = {"0", "-5", "abc", ""};
    for (const char* width : widths) {
        SCOPED_TRACE(std::string("width \"") + width + "\"");
        ui.shown.clear();
        PaintedSixImage map({16, 16}, {16, 16});
        show(map, [&](FakeDialogWindow& window) {
            window.click(constrainId);
            window.typeText(widthEditId, width);
            window.click(platform::okId);
            EXPECT_FALSE(window.ended());
            window.click(platform::cancelId);
        });
        ASSERT_EQ(ui.shown.size(), 1u);
        EXPECT_EQ(ui.shown[0].text, sizeTooSmallMessage);
        allFacesAre(map, {16, 16});
        EXPECT_FALSE(map.dirty);
    }
}

TEST(AvailableMemory, IsTheAvailableMemoryAndHalfTheFreeSwap) {
    struct Case {
        const char* meminfo;
        std::optional<std::uint64_t> bytes;
    };
    // The result is MemAvailable in kB times 1024 plus half of SwapFree, which is its kB times
    // 512: 8000 x 1024 + 3001 x 512 = 9,728,512. Without an exact MemAvailable line with a number,
    // the result is empty even when MemFree is present.
    const Case cases[] = {
        {"MemTotal:       16000 kB\nMemFree:   100 kB\nMemAvailable:    8000 kB\nSwapTotal: 4000 kB\n"
         "SwapFree:        3001 kB\n",
         8000 * 1024 + 3001 * 512},
        {"MemAvailable: 8000 kB\n", 8000 * 1024},
        {"MemFree: 8000 kB\nSwapFree: 2 kB\n", std::nullopt},
        {"MemAvailableX: 8000 kB\n", std::nullopt},
        {"MemAvailable: lots\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meminfo);
        EXPECT_EQ(platform::availableMemoryInMeminfo(c.meminfo), c.bytes);
    }
    // Reads the running system, so only a positive amount is expected.
    EXPECT_GT(platform::availableMemoryBytes().value_or(0), 0u);
}

}  // namespace
}  // namespace orbiline
