// The editor's main window from its real menu and accelerators, and waits in the event
// dispatcher.

#include <gtest/gtest.h>
#include <GL/gl.h>
#include <unistd.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QStyleHints>
#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "support/WindowTestSupport.h"
#include "platform/MainWindow.h"
#include "platform/ResourceTemplates.h"
#include "platform/System.h"

namespace orbiline {
namespace {

using platform::KeyEvent;

// Records every callback the main window makes into public fields the tests read back.
// surfaceCreated sets created and returns true, so SetUp can wait for it. surfacePaint clears to a
// fixed colour so the surface has content.
class RecordingClient final : public platform::MainWindowClient {
public:
    bool surfaceCreated(platform::SceneSurface&) override { return created = true; }
    void surfaceResized(platform::PixelSize) override {}
    void surfacePaint() override {
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // Notes whether any GL context is current while the surface is torn down; the destroy test
    // expects one to be.
    void surfaceDestroyed() override { destroyedWhileCurrent = QOpenGLContext::currentContext() != nullptr; }
    void keyDown(const KeyEvent& key) override { keys.push_back(key); }
    void mouse(const platform::MouseEvent& event) override { mice.push_back(event); }
    void command(int id) override { commands.push_back(id); }
    void closeRequested() override { ++closeRequests; }
    void helpRequested() override { ++helpRequests; }

    bool created = false;
    bool destroyedWhileCurrent = false;
    std::vector<int> commands;
    std::vector<KeyEvent> keys;
    std::vector<platform::MouseEvent> mice;
    int closeRequests = 0;
    int helpRequests = 0;
};

// Builds the main window from the "Orbiline" menu template and accelerator table, then finds the
// QMainWindow behind it. It shows and activates that window and waits until the client's surface
// exists, so each test starts with a live, focused scene.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a GUI application there is nothing to show, so the test is skipped rather than
        // failed.
        if (testing::guiApplication() == nullptr) GTEST_SKIP() << "no display";
        window = platform::createMainWindow(client, *platform::findMenuTemplate("Orbiline"),
                                            *platform::findAcceleratorTable("Orbiline"));
        // The platform window only hands back an opaque WindowRef, so each top-level widget, cast
        // to that type, is compared against it to find the Qt frame.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (static_cast<platform::WindowRef>(widget) == window->window()) {
                frame = dynamic_cast<QMainWindow*>(widget);
            }
        }
        ASSERT_NE(frame, nullptr);
        window->show();
        frame->activateWindow();
        // Key clicks go to the focus widget, so the window must be active before any test presses
        // keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        // runUntil spins the event loop until surfaceCreated has run; without it, tests could
        // touch a scene that does not exist yet.
        ASSERT_TRUE(testing::runUntil([&] { return client.created; }));
    }

    // Presses a key where the user's keys go, and gives the commands and keys it brought.
    std::pair<std::vector<int>, std::size_t> press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // Clearing first makes the result hold only what this one click produced. Keys come back
        // as a count because only their number is compared.
        client.commands.clear();
        client.keys.clear();
        // The click goes to whichever widget has keyboard focus, as a user's key would, so both
        // the accelerators and the scene's key handling get their chance at it.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        return {client.commands, client.keys.size()};
    }

    RecordingClient client;
    std::unique_ptr<platform::MainWindow> window;
    QMainWindow* frame = nullptr;
};

// Walks the template's popups and entries in order against the menu bar's actions, comparing
// counts, texts and separator placement. Separators have no text to compare.
TEST_F(MainWindowTest, MenuBarShowsTheMenusItemsExactlyAndTheirCommandsReachTheClient) {
    const platform::MenuTemplate& menu = *platform::findMenuTemplate("Orbiline");
    const QList<QAction*> popups = frame->menuBar()->actions();
    ASSERT_EQ(static_cast<std::size_t>(popups.size()), menu.popups.size());
    for (std::size_t p = 0; p < menu.popups.size(); ++p) {
        EXPECT_EQ(popups[static_cast<qsizetype>(p)]->text().toStdString(), menu.popups[p].text);
        const QList<QAction*> items = popups[static_cast<qsizetype>(p)]->menu()->actions();
        ASSERT_EQ(static_cast<std::size_t>(items.size()), menu.popups[p].entries.size());
        for (std::size_t i = 0; i < menu.popups[p].entries.size(); ++i) {
            const platform::MenuEntry& entry = menu.popups[p].entries[i];
            const QAction& item = *items[static_cast<qsizetype>(i)];
            EXPECT_EQ(item.isSeparator(), entry.kind == platform::MenuEntry::Kind::separator);
            if (!item.isSeparator()) {
                EXPECT_EQ(item.text().toStdString(), entry.text);
            }
        }
    }
    // Actions are found by the object name "command-<id>". Item 40003 is disabled and triggered
    // anyway, and the expected list shows that only 40002's command arrived.
    frame->findChild<QAction*>("command-40002")->trigger();
    window->enableMenuItem(40003, false);
    EXPECT_FALSE(window->isMenuItemEnabled(40003));
    frame->findChild<QAction*>("command-40003")->trigger();
    EXPECT_EQ(client.commands, std::vector<int>{40002});
}

TEST_F(MainWindowTest, AcceleratorsSendTheirCommandsAndOtherKeysReachKeyDown) {
    // Keys that no accelerator takes reach keyDown only through the central widget, so it must
    // hold the focus.
    ASSERT_TRUE(QApplication::focusWidget() == frame->centralWidget());
    // Each case gives a key, its modifiers, the commands expected and how many key events keyDown
    // should get. Each case has either one command or one key event, never both. Ctrl+D and
    // Ctrl+Shift+D differ, Return and keypad Enter share a command, and so do Home and Ctrl+F.
    // Ctrl+Home and plain D fall through to keyDown.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> commands;
        std::size_t keys;
    } cases[] = {
        {Qt::Key_D, Qt::ControlModifier, {40011}, 0},
        {Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, {40019}, 0},
        {Qt::Key_Return, Qt::NoModifier, {40014}, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, {40014}, 0},
        {Qt::Key_Home, Qt::NoModifier, {40006}, 0},
        {Qt::Key_F, Qt::ControlModifier, {40006}, 0},
        {Qt::Key_Home, Qt::ControlModifier, {}, 1},
        {Qt::Key_Left, Qt::NoModifier, {}, 1},
        {Qt::Key_D, Qt::NoModifier, {}, 1},
    };
    for (const auto& entry : cases) {
        const auto [commands, keys] = press(entry.key, entry.modifiers);
        EXPECT_EQ(commands, entry.commands) << entry.key << " " << entry.modifiers.toInt();
        EXPECT_EQ(keys, entry.keys) << entry.key << " " << entry.modifiers.toInt();
    }
    // Shift+Left is not an accelerator, so it arrives as one key event mapped to
    // platform::keys::left with shift set.
    EXPECT_EQ(press(Qt::Key_Left, Qt::ShiftModifier).second, 1u);
    EXPECT_EQ(client.keys[0].key, platform::keys::left);
    EXPECT_TRUE(client.keys[0].shift);

    // A greyed item's accelerator is taken and sends nothing.
    window->enableMenuItem(40011, false);
    // Zero key events as well as zero commands shows the key was consumed, not passed on to the
    // scene.
    EXPECT_EQ(press(Qt::Key_D, Qt::ControlModifier), (std::pair<std::vector<int>, std::size_t>{{}, 0}));
    // Re-enabling brings the command back, so the silence above came from the greyed state and not
    // from a lost binding.
    window->enableMenuItem(40011, true);
    EXPECT_EQ(press(Qt::Key_D, Qt::ControlModifier).first, std::vector<int>{40011});

    // F1 goes to helpRequested rather than to command, so only the help counter is checked.
    press(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(client.helpRequests, 1);
}

TEST_F(MainWindowTest, CloseBoxOnlyAsksAndDestroyEndsTheSurfaceWithItsContextCurrent) {
    window->setTitle("Untitled [h=0° v=0°] - Orbiline by Kavrel");
    EXPECT_EQ(window->title(), "Untitled [h=0° v=0°] - Orbiline by Kavrel");
    EXPECT_EQ(frame->windowTitle().toStdString(), window->title());
    // Closing the frame only raises closeRequested. The window stays shown, leaving the decision
    // to the client.
    frame->close();
    EXPECT_EQ(client.closeRequests, 1);
    EXPECT_TRUE(window->isShown());

    // The minimum client size wins over a smaller requested window size. The resize arrives
    // through the event loop, hence runUntil.
    window->setMinimumClientSize({200, 150});
    window->setWindowSize({50, 50});
    ASSERT_TRUE(testing::runUntil([&] { return window->clientSize().width >= 200; }));
    EXPECT_GE(window->clientSize().height, 150);
    EXPECT_GT(window->windowSize().height, window->clientSize().height);  // the menu bar

    window->hide();
    EXPECT_FALSE(window->isShown());
    // bringToFront shows a window that was hidden.
    window->bringToFront();
    EXPECT_TRUE(window->isShown());

    // After destroy, the setters must do nothing harmful, the window must not show again and
    // readPixels must give nothing.
    window->destroy();
    EXPECT_TRUE(window->destroyed());
    EXPECT_TRUE(client.destroyedWhileCurrent);
    window->setTitle("later");
    window->enableMenuItem(40011, false);
    window->showNormal();
    EXPECT_FALSE(window->isShown());
    EXPECT_TRUE(window->readPixels().empty());
}

TEST_F(MainWindowTest, MouseEventsTellTheirTimeAndScreenPointAndCursorsShowOnTheScene) {
    QWidget& scene = *frame->centralWidget();
    const QPoint global = scene.mapToGlobal(QPoint(10, 20));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 20), QPointF(global), Qt::LeftButton,
                      Qt::LeftButton, Qt::ShiftModifier);
    // The window system's count is wider than the editor's: it wraps.
    press.setTimestamp((quint64{1} << 32) + 7);
    // sendEvent delivers synchronously, so the event is already recorded when it returns.
    QCoreApplication::sendEvent(&scene, &press);
    ASSERT_EQ(client.mice.size(), 1u);
    const platform::MouseEvent& got = client.mice[0];
    EXPECT_EQ(got.action, platform::MouseAction::leftDown);
    // 7 is (2^32 + 7) cut to its low 32 bits, which is all the editor's time keeps.
    EXPECT_EQ(got.time, 7u);
    // Positions are reported in device pixels: logical coordinates times the ratio, truncated. At
    // ratio 1.5, x = 10 becomes 15, and the global point scales the same way.
    const qreal ratio = scene.devicePixelRatioF();
    EXPECT_EQ(got.x, static_cast<int>(10 * ratio));
    EXPECT_EQ(got.screen, (platform::ScreenPoint{static_cast<int>(global.x() * ratio),
                                                 static_cast<int>(global.y() * ratio)}));
    EXPECT_TRUE(got.shift && got.leftButton && !got.control && !got.rightButton);

    // Each scene cursor is paired with the Qt shape the central widget must show after setCursor.
    const std::pair<platform::SceneCursor, Qt::CursorShape> cursors[] = {
        {platform::SceneCursor::cross, Qt::CrossCursor},
        {platform::SceneCursor::sizeAll, Qt::SizeAllCursor},
        {platform::SceneCursor::arrow, Qt::ArrowCursor},
    };
    for (const auto& [cursor, shape] : cursors) {
        window->setCursor(cursor);
        EXPECT_EQ(scene.cursor().shape(), shape);
    }
    // The threshold is the style's start-drag distance in device pixels, the same in both
    // directions. For example, 10 logical pixels at ratio 2 gives {20, 20}.
    const int drag = static_cast<int>(QGuiApplication::styleHints()->startDragDistance() * ratio);
    EXPECT_EQ(window->dragThreshold(), (platform::PixelSize{drag, drag}));
}

TEST_F(MainWindowTest, APopupsChoiceComesAfterItHasClosedAndAPostedReleaseAfterThat) {
    const platform::MenuTemplate& menu = *platform::findMenuTemplate("Orbiline");
    window->enableMenuItem(40003, false);
    bool saveGreyed = false;
    // Runs while the popup is up. It notes whether 40003 is shown greyed, as enableMenuItem left
    // it, then picks 40002.
    testing::whenPopupShown([&](QWidget& popup) {
        const auto* save = popup.findChild<QAction*>("command-40003");
        saveGreyed = save != nullptr && !save->isEnabled();
        testing::choosePopupItem(popup, 40002);
    });
    const QPoint at = frame->centralWidget()->mapToGlobal(QPoint(40, 40));
    // trackPopupMenu has returned with the popup closed, yet no command has come: the choice is
    // delivered later through the event loop.
    window->trackPopupMenu(menu.popups[0].entries, {at.x(), at.y()});
    EXPECT_TRUE(saveGreyed);
    EXPECT_TRUE(client.commands.empty());

    // Moving the cursor sets where mouseNow reads the pointer. The release built from it must
    // carry those coordinates scaled by the ratio, no left button, and a time within a second of
    // tickCount.
    QCursor::setPos(frame->centralWidget()->mapToGlobal(QPoint(15, 25)));
    ASSERT_TRUE(testing::runUntil([&] { return !client.commands.empty(); }));
    const platform::MouseEvent release = window->mouseNow(platform::MouseAction::leftUp);
    EXPECT_EQ(release.action, platform::MouseAction::leftUp);
    EXPECT_EQ(release.x, static_cast<int>(15 * frame->centralWidget()->devicePixelRatioF()));
    EXPECT_EQ(release.y, static_cast<int>(25 * frame->centralWidget()->devicePixelRatioF()));
    EXPECT_FALSE(release.leftButton);
    EXPECT_LT(platform::tickCount() - release.time, 1000u);
    client.mice.clear();
    // postMouse queues the event, so nothing arrives until the loop runs. The command was already
    // delivered before that point, so it precedes the release.
    window->postMouse(release);
    EXPECT_TRUE(client.mice.empty());
    ASSERT_TRUE(testing::runUntil([&] { return !client.mice.empty(); }));
    EXPECT_EQ(client.commands, std::vector<int>{40002});
    EXPECT_EQ(client.mice.back().x, release.x);

    // A popup closed without a choice sends nothing.
    const platform::MenuTemplate& paint = *platform::findMenuTemplate("PAINT_POPUP");
    // Escape closes the popup without a choice. After a 50 ms wait, the command list still holds
    // only the earlier 40002.
    testing::whenPopupShown([](QWidget& popup) { QTest::keyClick(&popup, Qt::Key_Escape); });
    window->trackPopupMenu(paint.popups[0].entries, {at.x(), at.y()});
    QTest::qWait(50);
    EXPECT_EQ(client.commands, std::vector<int>{40002});
}

// A 100 ms sleep must advance the count by at least 100 and by less than 2000. The unsigned
// subtraction stays right even if the 32-bit count wraps between the two reads.
TEST(TickCount, CountsMilliseconds) {
    const std::uint32_t start = platform::tickCount();
    QTest::qSleep(100);
    const std::uint32_t elapsed = platform::tickCount() - start;
    EXPECT_GE(elapsed, 100u);
    EXPECT_LT(elapsed, 2000u);
}

// waitWithInput must return both when a watched descriptor becomes readable and when a Qt timer
// fires.
TEST(DispatcherWait, EndsOnAWatchedDescriptorAndOnATimer) {
    platform::GuiApplication* application = testing::guiApplication();
    if (application == nullptr) GTEST_SKIP() << "no display";
    std::array<int, 2> pipe{};
    ASSERT_EQ(::pipe(pipe.data()), 0);
    const std::array handles{platform::WaitHandle{pipe[0]}};
    // A guard: a wait that misses what it should wake on ends here instead of hanging.
    QTimer guard;
    // Ten seconds is above the five-second bounds checked below, so a missed wake shows up as a
    // failed expectation rather than a hang.
    guard.start(10000);

    const char byte = 1;
    // The byte makes the read end readable before the wait starts, so the first wait must return
    // at once.
    ASSERT_EQ(::write(pipe[1], &byte, 1), 1);
    auto start = std::chrono::steady_clock::now();
    application->windowInput().waitWithInput(handles);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    char drained = 0;
    // Reading the byte back leaves the descriptor empty; otherwise the second wait would return on
    // it and prove nothing about timers.
    ASSERT_EQ(::read(pipe[0], &drained, 1), 1);

    // This empty 50 ms single shot is the only thing left that can end the second wait.
    QTimer::singleShot(50, [] {});
    start = std::chrono::steady_clock::now();
    application->windowInput().waitWithInput(handles);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ::close(pipe[0]);
    ::close(pipe[1]);
}

}  // namespace
}  // namespace orbiline
