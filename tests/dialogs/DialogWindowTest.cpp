// The New, Resize and Preferences dialogs in real windows (run under Xvfb; skipped without a
// display).

#include "dialogs/NewMapDialog.h"
#include "dialogs/Preferences.h"
#include "dialogs/ResizeDialog.h"
#include "dialogs/Settings.h"
#include "pcx/PcxTestSupport.h"
#include "pluginlink/IpcBlock.h"
#include "support/WindowTestSupport.h"
#include "view/PaintedSixImage.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>

namespace orbiline {
namespace {

using testing::controlOf;

// Reads a control's text either from the QLineEdit named "control-<id>" or, when no such edit
// exists, from the QLabel that controlOf finds for that id, so edits and static labels can be
// checked alike.
std::string textOf(QWidget& dialog, int id) {
    if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("control-%1").arg(id))) return edit->text().toStdString();
    return controlOf<QLabel>(dialog, id).text().toStdString();
}

class DialogWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a QGuiApplication, which needs a display, the real windows cannot be shown.
        if (testing::guiApplication() == nullptr) GTEST_SKIP() << "no display";
    }
};

TEST_F(DialogWindows, TheNewDialogReadsTheSizeWhenTheEditLosesTheFocusAndIgnoresEscape) {
    using namespace new_map_dialog;
    proposeNewMapSize({512, 512});
    auto block = std::make_unique<IpcBlock>();
    block->hasImage = 7;
    std::string title, size, memory, typedSize, typedMemory;
    bool closeBox = true;
    bool openAfterEscape = false;
    // The callback runs on the shown modal dialog and writes its findings into the captured
    // strings, which are checked only after ShowNewMapDialog has returned.
    testing::whenModalShown([&](QWidget& dialog) {
        title = dialog.windowTitle().toStdString();
        closeBox = dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint);
        size = textOf(dialog, sizeEditId);
        memory = textOf(dialog, memoryId);
        auto& edit = controlOf<QLineEdit>(dialog, sizeEditId);
        edit.setFocus(Qt::TabFocusReason);
        edit.selectAll();
        QTest::keyClicks(&edit, "1024x768");
        auto& cancel = controlOf<QPushButton>(dialog, cancelButtonId);
        // Moving the focus to Cancel is what makes the size edit lose the focus. Only after that
        // are the typed size reformatted and the memory estimate recomputed.
        cancel.setFocus(Qt::TabFocusReason);
        typedSize = textOf(dialog, sizeEditId);
        typedMemory = textOf(dialog, memoryId);
        // Escape is sent while the dialog is open. openAfterEscape records that the dialog ignored
        // it, and the mouse click on Cancel then closes it.
        QTest::keyClick(&cancel, Qt::Key_Escape);
        openAfterEscape = dialog.isVisible();
        QTest::mouseClick(&cancel, Qt::LeftButton);
    });
    EXPECT_EQ(ShowNewMapDialog(nullptr, *block), nullptr);
    EXPECT_EQ(title, "New Environment Map");
    EXPECT_FALSE(closeBox);
    EXPECT_EQ(size, "512 x 512");
    // 512 x 512 x 6 faces x 3 bytes is 4,718,592 bytes, or 4.5 MB. The same count for 1024 x 768
    // gives 14,155,776 bytes, or 13.5 MB.
    EXPECT_EQ(memory, "x 6  =  4.5 MB");
    EXPECT_EQ(typedSize, "1024 x 768");
    EXPECT_EQ(typedMemory, "x 6  =  13.5 MB");
    EXPECT_TRUE(openAfterEscape);
    // Cancelling leaves the block's flag exactly as it was set.
    EXPECT_EQ(block->hasImage, 7u);
}

TEST_F(DialogWindows, ResizeAndPreferencesOpenFromTheirTemplates) {
    testing::PcxSettings settings;
    WriteSettingString("PaintApp", "/usr/bin/gimp");
    WriteSettingString("PluginPath", "/opt/plug-ins");
    // A 64 x 48 map, which the Resize dialog below shows as its current size.
    PaintedSixImage map({64, 48}, {64, 48});

    std::string resizeTitle, currentSize, width;
    testing::whenModalShown([&](QWidget& dialog) {
        resizeTitle = dialog.windowTitle().toStdString();
        currentSize = textOf(dialog, resize_dialog::currentSizeId);
        width = textOf(dialog, resize_dialog::widthEditId);
        // Unlike the New dialog, the Resize dialog closes on Escape, and the map is not marked
        // dirty.
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    ShowResizeDialog(nullptr, map);
    EXPECT_EQ(resizeTitle, "Resize");
    EXPECT_EQ(currentSize, "64 x 48 x 6  =");
    EXPECT_EQ(width, "64");
    EXPECT_FALSE(map.dirty);

    std::string preferencesTitle, paintApp, step;
    testing::whenModalShown([&](QWidget& dialog) {
        preferencesTitle = dialog.windowTitle().toStdString();
        paintApp = textOf(dialog, preferences_dialog::paintProgramId);
        step = textOf(dialog, preferences_dialog::rotationId);
        QTest::mouseClick(&controlOf<QPushButton>(dialog, preferences_dialog::cancelButtonId), Qt::LeftButton);
    });
    ShowPreferences(nullptr);
    EXPECT_EQ(preferencesTitle, "Orbiline Preferences");
    EXPECT_EQ(paintApp, "/usr/bin/gimp");
    // The step reads 45 although this test writes no rotation step.
    EXPECT_EQ(step, "45");
}

}  // namespace
}  // namespace orbiline
