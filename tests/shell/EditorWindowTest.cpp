// The editor itself in a real window (run under Xvfb; skipped without a display).

#include "EditorInWindow.h"
#include "dialogs/Settings.h"
#include "shell/ErrorReport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QFileDialog>
#include <QWindow>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <fstream>

namespace orbiline {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Adds keyboard and message-box helpers to the editor started in its window.
class EditorWindow : public testing::EditorInWindow {
protected:
    // Keys go to the widget that holds focus, so the frame has to be active for the editor to get
    // them.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Answers the next message box with a button, and tells its text.
    void answerMessage(QMessageBox::StandardButton button, std::string& text) {
        // Must be set up before the action that opens the box, since the box runs modally and
        // waits for an answer.
        testing::whenModalShown([button, &text](QWidget& shown) {
            auto* box = dynamic_cast<QMessageBox*>(&shown);
            // Any other kind of dialog fails the test, and nothing is clicked on it.
            if (box == nullptr) {
                ADD_FAILURE() << "not a message box";
                return;
            }
            // Read before the click, while the box is still there.
            text = box->text().toStdString();
            box->button(button)->click();
        });
    }
};

TEST_F(EditorWindow, StartsOnTheFileAndTurnsWithTheKeys) {
    // The title is made from the file's stem followed by the view.
    EXPECT_EQ(app->window->title(), "sky [h=0\u00B0 v=0\u00B0] - Orbiline by Kavrel");
    EXPECT_EQ(app->document->path, std::filesystem::path(sky).string());

    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(shownView(), "[h=270\u00B0 v=0\u00B0]");
    press(Qt::Key_Home);
    for (int i = 0; i < 10; ++i) press(Qt::Key_Left);
    EXPECT_EQ(shownView(), "[h=260\u00B0 v=0\u00B0]");
    press(Qt::Key_U, Qt::ControlModifier);
    press(Qt::Key_Up);
    EXPECT_EQ(shownView(), "[h=0\u00B0 v=90\u00B0]");

    // Paint this view: the canvas size dialog comes, and is cancelled.
    bool canvasAsked = false;
    // The handler checks the modal's title and then presses control 1037 on it.
    testing::whenModalShown([&canvasAsked](QWidget& dialog) {
        canvasAsked = dialog.windowTitle() == "Orbiline: Choose size";
        testing::controlOf<QPushButton>(dialog, 1037).click();
    });
    press(Qt::Key_Return);
    EXPECT_TRUE(canvasAsked);
    // Without a window manager the focus does not come back by itself.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // Cancelling the size dialog leaves the view where it was, with v still at 90 degrees.
    EXPECT_FLOAT_EQ(app->document->vAngle(), radiansOf(90));

    // Switched off first so the key below has to turn it on, and switched off again at the end so
    // later tests start from the same state.
    setRuntimeDebugging(false);
    std::string said;
    answerMessage(QMessageBox::Ok, said);
    press(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(runtimeDebugging());
    EXPECT_EQ(said, "Run-time debugging ON");
    setRuntimeDebugging(false);
}

TEST_F(EditorWindow, ClosingWithUnsavedChangesCanBeCancelled) {
    const std::string picture = (folder.path() / "T_OLNXtest.bmp").string();
    // A file set as the temporary picture, so the test can see whether closing removes it.
    std::ofstream(picture) << "handed over";
    app->temporaryPicturePath = picture;
    // A dirty document makes closing ask about saving.
    app->document->dirty = true;
    const PaintedSixImage* document = app->document.get();

    std::string asked;
    // After Cancel the window, the same document and the temporary picture must all remain, and
    // the loop must keep running.
    answerMessage(QMessageBox::Cancel, asked);
    frame->close();
    EXPECT_EQ(asked, "Save changes to sky?");
    EXPECT_FALSE(app->window->destroyed());
    EXPECT_EQ(app->document.get(), document);
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_TRUE(editor.runPass());

    // After No the changes are dropped: the window goes, the temporary picture is removed and the
    // loop ends, with exit code 0.
    answerMessage(QMessageBox::No, asked);
    frame->close();
    EXPECT_TRUE(app->window->destroyed());
    EXPECT_FALSE(std::filesystem::exists(picture));
    EXPECT_FALSE(editor.runPass());
    EXPECT_EQ(editor.shutDown(), 0);
}

TEST_F(EditorWindow, TheWindowManagersCloseEndsTheEditor) {
    // As the close box does: through the window system's window, not the widget.
    QCloseEvent close;
    QCoreApplication::sendEvent(frame->windowHandle(), &close);
    EXPECT_TRUE(app->window->destroyed());
    EXPECT_FALSE(editor.runPass());
    EXPECT_EQ(editor.shutDown(), 0);
    QTest::qWait(50);
}

TEST_F(EditorWindow, AFailedSaveLeadsToSaveAs) {
    // The folder does not exist, so writing there must fail.
    app->document->path = (folder.path() / "missing" / "skyft.tga").string();
    app->document->fileType = 0;
    std::string reported;
    bool saveAsShown = false;
    // Before it clicks OK, the handler for the error box sets up a second handler for the save-as
    // dialog that OK leads to.
    testing::whenModalShown([&](QWidget& shown) {
        auto* box = dynamic_cast<QMessageBox*>(&shown);
        ASSERT_NE(box, nullptr);
        reported = box->text().toStdString();
        testing::whenModalShown([&](QWidget& dialog) {
            saveAsShown = dynamic_cast<QFileDialog*>(&dialog) != nullptr;
            // Escape cancels the save-as dialog, so the editor stays open.
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        box->button(QMessageBox::Ok)->click();
    });
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_THAT(reported, StartsWith("IO Error"));
    EXPECT_TRUE(saveAsShown);
    EXPECT_FALSE(app->window->destroyed());
}

TEST_F(EditorWindow, TheViewNeverGetsSmallerThan128Pixels) {
    // 60 by 60 is below the limit; the wait gives the resize time to reach the scene.
    frame->resize(60, 60);
    QTest::qWait(300);
    const ImageSize view = app->scene->viewSize();
    EXPECT_GE(view.width, 128);
    EXPECT_GE(view.height, 128);
}

// The mouse on the scene's controls.
class SceneMouseInEditor : public EditorWindow {
protected:
    // Mouse events for the scene go to the frame's central widget.
    QWidget& scene() const { return *frame->centralWidget(); }
    const Scene::Widgets& widgets() const { return app->scene->widgets(); }
    // A control's centre moved by (dx, dy), y upwards, in the scene widget's own coordinates.
    QPoint pointOf(const Widget& control, int dx = 0, int dy = 0) const {
        // Controls are placed relative to the client size, with y counted up from the bottom.
        const ImageSize client = app->scene->clientSize();
        const WidgetPoint corner = control.windowPosition(client);
        const int x = corner.x + control.size().width / 2 + dx;
        // Turns the y into a row counted from the top: in a client 480 high, a centre at y = 100
        // is row 479 - 100 = 379.
        const int y = client.height - 1 - (corner.y + control.size().height / 2 + dy);
        // Scene positions are in device pixels and QTest expects logical ones: at a ratio of 2.0,
        // (200, 379) becomes (100, 190) once rounded.
        const qreal ratio = scene().devicePixelRatioF();
        return QPointF(x / ratio, y / ratio).toPoint();
    }
};

TEST_F(SceneMouseInEditor, DraggingRightOfThePressTurnsTheViewRightOverTime) {
    const QPoint start = pointOf(*widgets().view);
    // Pressing on the view gives the cross cursor for as long as the drag lasts.
    QTest::mousePress(&scene(), Qt::LeftButton, {}, start);
    EXPECT_EQ(scene().cursor().shape(), Qt::CrossCursor);
    // Moved again and again: the real pointer, wherever it is, may report itself meanwhile.
    EXPECT_TRUE(testing::runUntil([&] {
        QTest::mouseMove(&scene(), start + QPoint(30, 0));
        // A drag to the right makes h negative, and the turn grows over time, so the loop waits
        // until it is past -20 degrees.
        return app->view.h < radiansOf(-20);
    }));
    EXPECT_EQ(app->view.v, 0);
    QTest::mouseRelease(&scene(), Qt::LeftButton, {}, start + QPoint(30, 0));
    // After release the cursor goes back to the move shape.
    EXPECT_EQ(scene().cursor().shape(), Qt::SizeAllCursor);
    const ViewAngles stopped = app->view;
    // After release the view must stay put, and the scene must not stay at half resolution.
    QTest::qWait(200);
    EXPECT_EQ(app->view, stopped);
    EXPECT_FALSE(app->scene->halfResolution());
}

TEST_F(SceneMouseInEditor, AClickOnTheLeftArrowTurnsExactlyTenDegrees) {
    QTest::mouseClick(&scene(), Qt::LeftButton, {}, pointOf(*widgets().arrowLeft));
    // The turn is immediate and exact: h of +10 degrees inside, shown as 350 in the title, with no
    // change after 700 ms.
    EXPECT_EQ(app->view, (ViewAngles{radiansOf(10), 0}));
    QTest::qWait(700);
    EXPECT_EQ(app->view, (ViewAngles{radiansOf(10), 0}));
    EXPECT_EQ(shownView(), "[h=350\u00B0 v=0\u00B0]");
}

TEST_F(SceneMouseInEditor, TheUpperTriangleOfTheHorizontalPadLooksForwardKeepingV) {
    SetViewAngles(*app, {radiansOf(90), radiansOf(10)});
    const PushButton& pad = *widgets().arrowFrontBack;
    // A quarter of the pad's height above its centre lands in the upper triangle; h goes to 0
    // while v keeps its 10 degrees.
    QTest::mouseClick(&scene(), Qt::LeftButton, {}, pointOf(pad, 0, pad.size().height / 4));
    EXPECT_EQ(app->view, (ViewAngles{0, radiansOf(10)}));
}

TEST_F(SceneMouseInEditor, TheFileButtonPopsUpTheFileMenuAndItsChoiceIsCarriedOut) {
    bool fileMenu = false;
    bool openDialogShown = false;
    // The popup handler checks the menu by the command actions it holds, then sets up a handler
    // for a file dialog before choosing item 40002.
    testing::whenPopupShown([&](QWidget& popup) {
        fileMenu = popup.findChild<QAction*>("command-40001") != nullptr &&
                   popup.findChild<QAction*>("command-40005") != nullptr &&
                   popup.findChild<QAction*>("command-40006") == nullptr;
        testing::whenModalShown([&](QWidget& dialog) {
            openDialogShown = dynamic_cast<QFileDialog*>(&dialog) != nullptr;
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        testing::choosePopupItem(popup, 40002);
    });
    const PushButton& file = *widgets().file;
    QTest::mousePress(&scene(), Qt::LeftButton, {}, pointOf(file));
    EXPECT_EQ(file.state(), PushButton::pressed);
    // The button stays pressed until the menu has closed.
    EXPECT_TRUE(testing::runUntil([&] { return openDialogShown && file.state() != PushButton::pressed; }));
    EXPECT_TRUE(fileMenu);
    // Once the menu has closed, no control is left recorded as pressed.
    EXPECT_EQ(app->input.pressed, nullptr);
    // QTest still counts the button as held.
    QTest::mouseRelease(&scene(), Qt::LeftButton, {}, pointOf(file));
}

TEST(EditorStart, OptionsOfTheWindowSystemAreNoFileToOpen) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    const testing::PrivateRuntimeFolder runtime;
    const testing::TemporaryFolder folder;
    const testing::PrivateSettings settings{folder.path()};
    // With the window-system option removed, no file argument is left, so the default file from
    // settings is opened.
    WriteSettingString("DefaultFile", ORBILINE_SAMPLE_SKY);
    char program[] = "orbiline";
    char option[] = "-reverse";  // taken out of the arguments by the window system
    char* argv[] = {program, option, nullptr};

    // Messages of the start-up go to a script, installed once the display is open.
    std::unique_ptr<testing::ScriptedUserInterface> ui;
    EditorHooks hooks;
    // Installs the scripted interface only when the "display" step is reached, and returns false
    // for every step.
    hooks.reached = [&ui](std::string_view step) {
        if (step == "display") ui = std::make_unique<testing::ScriptedUserInterface>();
        return false;
    };
    Editor editor(hooks);
    ASSERT_FALSE(editor.startUp(2, argv));
    // Copied before the interface it belongs to is destroyed.
    const std::vector<platform::MessageBoxRequest> shown = ui->shown;
    ui.reset();
    EXPECT_TRUE(shown.empty()) << shown.front().text;
    // The default file, as without any argument.
    EXPECT_TRUE(editor.application().document->openedFiles()[0].read);
}

}  // namespace
}  // namespace orbiline
