// The open and save dialogs: filters, the chosen name and filter, and the panel below them.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <vector>

#include "support/WindowTestSupport.h"
#include "platform/UserInterface.h"
#include "support/TestFiles.h"

namespace orbiline {
namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using testing::controlOf;

// Id of the panel's only control, the Options button, used both by the hook and to find the
// button.
constexpr int optionsId = 1004;
constexpr std::array panelControls{
    ControlTemplate{optionsId, ControlKind::pushButton, "Options...", {7, 7, 50, 14}},
};
// The panel template added to the file dialog, holding that one button.
constexpr platform::DialogTemplate panel{"PANEL", "", "DejaVu Sans", 8, 64, 28, false, panelControls};

// Options exist for the second filter only, as for the PCX file type.
class OptionsHook final : public platform::FileDialogPanel {
public:
    // Records the window the panel is put in, which the test compares with the file dialog itself.
    void initDialog(platform::DialogWindow& dialog) override { window = dialog.window(); }
    // Each filter change is recorded in order; the button is enabled only for index 1.
    void filterSelected(platform::DialogWindow& dialog, int filter) override {
        filters.push_back(filter);
        dialog.enableItem(optionsId, filter == 1);
    }
    void command(platform::DialogWindow&, int id, platform::ControlNotification) override {
        commands.push_back(id);
    }
    platform::WindowRef window = nullptr;
    std::vector<int> filters;
    std::vector<int> commands;
};

// Two filters, the second adding PCX; a pattern holds several globs separated by ';'.
platform::FileDialogRequest skyRequest(const std::string& folder) {
    platform::FileDialogRequest request;
    request.filters = {{"QuakeII, Targa", "*ft.tga"}, {"QuakeII, Targa & PCX", "*ft.pcx;*ft.tga"}};
    request.folder = folder;
    return request;
}

class FileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a display the test is skipped rather than failed.
        if (testing::guiApplication() == nullptr) GTEST_SKIP() << "no display";
    }
    testing::TemporaryFolder folder;
};

// The hook must see the file dialog as its window and the initial filter 0, which leaves Options
// disabled. The button sits below the type list. Down enables it, a click reaches the hook, Up
// disables it, and Down selects the PCX filter again before "sky" is typed.
TEST_F(FileDialog, SaveDialogsPanelFollowsTheFilterAndTheChoiceIsTheNameAsTyped) {
    OptionsHook hook;
    testing::whenModalShown([&](QWidget& modal) {
        auto& dialog = dynamic_cast<QFileDialog&>(modal);
        EXPECT_EQ(hook.window, static_cast<platform::WindowRef>(&dialog));
        auto* types = dialog.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 2);
        EXPECT_EQ(types->itemText(0), "QuakeII, Targa");
        EXPECT_EQ(types->itemText(1), "QuakeII, Targa & PCX");

        auto& options = controlOf<QPushButton>(dialog, optionsId);
        EXPECT_FALSE(options.isEnabled());
        EXPECT_GT(options.mapTo(&dialog, QPoint(0, 0)).y(), types->mapTo(&dialog, QPoint(0, 0)).y());
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        EXPECT_TRUE(options.isEnabled());
        QTest::mouseClick(&options, Qt::LeftButton);
        QTest::keyClick(types, Qt::Key_Up);
        EXPECT_FALSE(options.isEnabled());
        QTest::keyClick(types, Qt::Key_Down);

        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        name->setText("sky");
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto choice = platform::userInterface().chooseFileToSave(
        skyRequest(folder.path().string()), &panel, &hook);
    ASSERT_TRUE(choice.has_value());
    // The name comes back as typed, with no extension added from the filter.
    EXPECT_EQ(choice->path, folder.file("sky"));
    EXPECT_EQ(choice->filter, 1);
    // 0 for the initial filter, then one entry for each key press: 1, 0, 1.
    EXPECT_EQ(hook.filters, (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(hook.commands, std::vector<int>{optionsId});
}

TEST_F(FileDialog, OpenDialogStartsAtTheAskedFilterAndRefusesMissingFilesWhenTheyMustExist) {
    testing::writeFileBytes(folder.file("skyft.pcx"), {1});
    platform::FileDialogRequest request = skyRequest(folder.path().string());
    // The open dialog must start at the requested filter and refuse names of files that do not
    // exist.
    request.filter = 1;
    request.mustExist = true;
    bool refused = false;
    testing::whenModalShown([&](QWidget& modal) {
        auto& dialog = dynamic_cast<QFileDialog&>(modal);
        EXPECT_EQ(dialog.findChild<QComboBox*>("fileTypeCombo")->currentIndex(), 1);
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        name->setText("missingft.pcx");
        // The dialog says why it refuses in a message box of its own.
        testing::whenModalShown([](QWidget& message) { QTest::keyClick(&message, Qt::Key_Escape); });
        QTest::keyClick(name, Qt::Key_Return);
        // The dialog still being visible shows that it refused the missing file.
        refused = dialog.isVisible();
        name->setText("skyft.pcx");
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto choice = platform::userInterface().chooseFileToOpen(request);
    EXPECT_TRUE(refused);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->path, folder.file("skyft.pcx"));
    EXPECT_EQ(choice->filter, 1);
}

}  // namespace
}  // namespace orbiline
