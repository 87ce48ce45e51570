// Dialogs built from templates: where their controls lie and what their procedure hears.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCursor>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "support/WindowTestSupport.h"
#include "platform/UserInterface.h"

namespace orbiline {
namespace {

using platform::ControlKind;
using platform::ControlNotification;
using platform::ControlTemplate;
using platform::DialogTemplate;
using testing::controlOf;

// Ids the procedure and the checks use to find controls; they must match the template below.
constexpr int browseId = 1001;
constexpr int resizeId = 1002;
constexpr int nameId = 1005;
constexpr int trackId = 1006;
constexpr int amountId = 1014;
constexpr int pictureId = 1070;

// Each control has an id, a kind, a text and a rect in dialog units. The picture's text is the
// bitmap resource it shows. The unnamed group box cannot be looked up by id.
constexpr std::array controls{
    ControlTemplate{platform::unnamedId, ControlKind::groupBox, "Dithering", {7, 44, 150, 38}},
    ControlTemplate{nameId, ControlKind::staticText, "QuakeII Palette", {14, 19, 82, 8}},
    ControlTemplate{browseId, ControlKind::pushButton, "Browse...", {100, 12, 50, 12}},
    ControlTemplate{trackId, ControlKind::trackbar, "", {42, 54, 80, 15}},
    ControlTemplate{amountId, ControlKind::edit, "", {66, 69, 30, 11}, true},
    ControlTemplate{resizeId, ControlKind::checkBox, "Resize to 256x256", {9, 89, 90, 10}},
    ControlTemplate{pictureId, ControlKind::staticPicture, "TEST_BMP24", {120, 3, 40, 20}},
    ControlTemplate{platform::okId, ControlKind::defaultPushButton, "OK", {107, 87, 50, 14}},
};
// The tests check the dialog's title, font family, point size and size in dialog units against
// this template.
constexpr DialogTemplate form{"TEST", "Test options", "DejaVu Sans", 10, 164, 107, false, controls};

// Records what it hears; sets the controls up as the editor's procedures do. Cancel is only
// noted; OK ends the dialog with 42.
class RecordingProcedure final : public platform::DialogProcedure {
public:
    // Runs before the dialog is shown. Setting the edit's text here comes back as a text
    // notification, as the first test's expected list shows.
    void initDialog(platform::DialogWindow& dialog) override {
        heard.push_back("init");
        dialog.setTrackbarRange(trackId, 0, 255, 1, 10);
        dialog.setTrackbarPosition(trackId, 160);
        dialog.setItemText(amountId, "160");
        dialog.setChecked(resizeId, true);
        dialog.setItemFont(nameId, 300, 0.75);
        dialog.setFocus(amountId);
    }
    void command(platform::DialogWindow& dialog, int id, ControlNotification notification) override {
        // Names are indexed by the notification's numeric value, so this table must follow that
        // enum's order.
        const char* kinds[] = {"click", "text", "lost"};
        heard.push_back(std::string(kinds[static_cast<int>(notification)]) + " " + std::to_string(id));
        // Ending with 42 lets runDialog's return show that OK was the way out.
        if (id == platform::okId) dialog.endDialog(42);
    }
    void trackbarMoved(platform::DialogWindow&, int id, int position) override {
        heard.push_back("track " + std::to_string(id) + " " + std::to_string(position));
    }
    std::vector<std::string> heard;
};

class TemplateDialog : public ::testing::Test {
protected:
    void SetUp() override {
        if (testing::guiApplication() == nullptr) GTEST_SKIP() << "no display";
    }
};

// Windows' dialog units: the average of the Latin letters' widths, rounded, and the height.
QRect expectedPixels(const QFont& font, const platform::DialogRect& rect) {
    const QFontMetrics metrics(font);
    const double width = std::round(
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0);
    const double height = metrics.height();
    const auto across = [&](int units) { return static_cast<int>(std::lround(units * width / 4)); };
    const auto down = [&](int units) { return static_cast<int>(std::lround(units * height / 8)); };
    return {across(rect.x), down(rect.y), across(rect.width), down(rect.height)};
}

TEST_F(TemplateDialog, PlacesEveryControlAtItsDialogUnitsAndNamesItById) {
    RecordingProcedure procedure;
    // Runs once the modal dialog is up, inside runDialog, so these checks see the dialog as
    // initDialog left it.
    testing::whenModalShown([&](QWidget& dialog) {
        QFont font("DejaVu Sans");
        font.setPointSize(10);
        EXPECT_EQ(dialog.font().family(), font.family());
        EXPECT_EQ(dialog.windowTitle(), "Test options");
        // The template's dialog has no close button in its title bar.
        EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(dialog.size(), expectedPixels(font, {0, 0, 164, 107}).size());
        for (const ControlTemplate& control : controls) {
            // The group box has no id to look up. The picture is checked separately because it
            // takes its bitmap's size, not its rect's.
            if (control.id == platform::unnamedId || control.id == pictureId) continue;
            EXPECT_EQ(controlOf<QWidget>(dialog, control.id).geometry(),
                      expectedPixels(font, control.rect))
                << control.id;
        }
        // A picture keeps its own size (the test bitmap is 3 × 2).
        const QLabel& picture = controlOf<QLabel>(dialog, pictureId);
        EXPECT_EQ(picture.geometry(),
                  QRect(expectedPixels(font, controls[6].rect).topLeft(), QSize(3, 2)));
        EXPECT_EQ(picture.pixmap().size(), QSize(3, 2));

        // setItemFont(nameId, 300, 0.75) gave weight 300 (Light) and 0.75 of the 10-point font,
        // which is 7.5 points.
        const QLabel& name = controlOf<QLabel>(dialog, nameId);
        EXPECT_EQ(name.font().weight(), QFont::Light);
        EXPECT_DOUBLE_EQ(name.font().pointSizeF(), 7.5);
        EXPECT_TRUE(controlOf<QCheckBox>(dialog, resizeId).isChecked());
        EXPECT_EQ(controlOf<QSlider>(dialog, trackId).value(), 160);
        // Clicking OK runs the procedure's command, which ends the dialog with 42.
        QTest::mouseClick(&controlOf<QPushButton>(dialog, platform::okId), Qt::LeftButton);
    });
    EXPECT_EQ(platform::userInterface().runDialog(form, procedure, nullptr), 42);
    // Setting an edit's text is reported as Windows does; setting a trackbar is not a move. The
    // click on OK takes the focus from the edit.
    EXPECT_EQ(procedure.heard,
              (std::vector<std::string>{"init", "text 1014", "lost 1014", "click 1"}));
}

TEST_F(TemplateDialog, TellsItsProcedureOfClicksEditsFocusAndTrackbarAndStaysOpenOnCancel) {
    RecordingProcedure procedure;
    bool stayedOpen = false;
    testing::whenModalShown([&](QWidget& dialog) {
        // Clearing drops what initDialog produced, so only the scripted actions below are
        // compared.
        procedure.heard.clear();
        // The edit has the focus the procedure gave it, and loses it to the button.
        QTest::mouseClick(&controlOf<QPushButton>(dialog, browseId), Qt::LeftButton);
        auto& resize = controlOf<QCheckBox>(dialog, resizeId);
        QTest::mouseClick(&resize, Qt::LeftButton);
        EXPECT_FALSE(resize.isChecked());

        auto& amount = controlOf<QLineEdit>(dialog, amountId);
        amount.setFocus(Qt::TabFocusReason);
        amount.setCursorPosition(3);
        // With the cursor after "160", the 7 gives "1607" and one text notification. The x is
        // refused and sends none.
        QTest::keyClicks(&amount, "7x");  // the letter is refused
        EXPECT_EQ(amount.text(), "1607");

        auto& track = controlOf<QSlider>(dialog, trackId);
        track.setFocus(Qt::TabFocusReason);
        // Right moves by the step of 1, 160 to 161. PageUp moves by the page of 10, 161 to 171.
        QTest::keyClick(&track, Qt::Key_Right);
        QTest::keyClick(&track, Qt::Key_PageUp);

        // Escape and close each send command 2, which the procedure only notes, so the dialog
        // stays open. Return then presses the default OK button, ending with 42.
        QTest::keyClick(&track, Qt::Key_Escape);
        dialog.close();
        stayedOpen = dialog.isVisible();
        QTest::keyClick(&track, Qt::Key_Return);
    });
    EXPECT_EQ(platform::userInterface().runDialog(form, procedure, nullptr), 42);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(procedure.heard,
              (std::vector<std::string>{"lost 1014", "click 1001", "click 1002", "text 1014", "lost 1014",
                                        "track 1006 161", "track 1006 171", "click 2", "click 2",
                                        "click 1"}));
}

// initDialog ends the dialog before it appears. runDialog returns that code, no modal widget was
// active during init, and none remains after.
TEST_F(TemplateDialog, EndedWhileItStartsIsNeverShown) {
    struct Refusing final : platform::DialogProcedure {
        void initDialog(platform::DialogWindow& dialog) override {
            shown = QApplication::activeModalWidget() != nullptr;
            dialog.endDialog(7);
        }
        bool shown = true;
    } procedure;
    EXPECT_EQ(platform::userInterface().runDialog(form, procedure, nullptr), 7);
    EXPECT_FALSE(procedure.shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// yesNoCancel must become Yes, No and Cancel buttons, exclamation must become the Warning icon,
// and clicking No must give MessageResult::no. While the box is up, activeWindow must report a
// window.
TEST_F(TemplateDialog, MessageBoxesShowTheCaptionTextAndButtonsAskedAndGiveTheAnswer) {
    platform::WindowRef active = nullptr;
    testing::whenModalShown([&](QWidget& modal) {
        active = platform::userInterface().activeWindow();
        auto& box = dynamic_cast<QMessageBox&>(modal);
        EXPECT_EQ(box.windowTitle(), "Orbiline");
        EXPECT_EQ(box.text(), "Save changes to <sky>?");
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
    });
    EXPECT_EQ(platform::userInterface().showMessage({nullptr, "Orbiline", "Save changes to <sky>?",
                                                     platform::MessageButtons::yesNoCancel,
                                                     platform::MessageIcon::exclamation}),
              platform::MessageResult::no);
    EXPECT_NE(active, nullptr);
}

// Ending the inner wait cursor leaves the outer one in place. The override disappears only after
// both have ended.
TEST_F(TemplateDialog, WaitCursorsNest) {
    {
        const platform::WaitCursor outer;
        {
            const platform::WaitCursor inner;
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    platform::userInterface().endWaitCursor();  // one too many changes nothing
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace orbiline
