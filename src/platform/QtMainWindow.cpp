// The editor's main window: a menu bar from its menu, the accelerators as shortcuts, and the
// scene filling the rest.

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QShortcut>
#include <functional>
#include <map>
#include <memory>

#include "platform/MainWindow.h"
#include "platform/QtDialogs.h"
#include "platform/QtSceneWidget.h"

namespace orbiline::platform {

namespace {

// The window stays when asked to close: the client decides and destroys it.
class MainFrame final : public QMainWindow {
public:
    // Runs in place of the close. QtMainWindow sets it to pass the request to its client.
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override {
        // Ignoring the event keeps the frame open. Only destroy() removes it.
        event->ignore();
        if (onClose) onClose();
    }
};

// With control and shift both set and Qt::Key_S, this gives Ctrl+Shift+S.
QKeySequence keySequence(int key, bool control, bool shift) {
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (control) modifiers |= Qt::ControlModifier;
    if (shift) modifiers |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

// Each picture that has pixels and a positive size adds one pixmap, and QIcon picks among them by
// size. With an empty span the icon is null.
QIcon iconOf(std::span<const IconPicture> sizes) {
    QIcon icon;
    for (const IconPicture& picture : sizes) {
        if (picture.bgra == nullptr || picture.width < 1 || picture.height < 1) continue;
        QImage image(picture.width, picture.height, QImage::Format_ARGB32);
        const std::uint8_t* at = picture.bgra;
        // The pixel rows run bottom-up, so the first bytes fill the last scanline. Each pixel is
        // four bytes in the order blue, green, red, alpha: 10,20,30,255 becomes opaque red 30,
        // green 20, blue 10.
        for (int row = picture.height - 1; row >= 0; --row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            for (int column = 0; column < picture.width; ++column, at += 4) {
                line[column] = qRgba(at[2], at[1], at[0], at[3]);
            }
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

class QtMainWindow final : public MainWindow {
public:
    QtMainWindow(MainWindowClient& client, const MenuTemplate& menu,
                 const AcceleratorTable& accelerators)
        : client_(client), frame_(std::make_unique<MainFrame>()) {
        // The frame is owned by this object, so the captured this outlives every call.
        frame_->onClose = [this] { client_.closeRequested(); };
        // Bar items go through addBarItem, which connects them to the client and records them in
        // items_ so they can be enabled and disabled.
        const auto addItem = [this](QWidget& into, const MenuEntry& entry) {
            addBarItem(into, entry);
        };
        // At the top level, popups become bar menus and items become actions directly on the bar.
        // Top-level separators are dropped.
        for (const MenuEntry& entry : menu.popups) {
            if (entry.kind == MenuEntry::Kind::popup) {
                addEntries(*frame_->menuBar()->addMenu(qtText(entry.text)), entry.entries, addItem);
            } else if (entry.kind == MenuEntry::Kind::item) {
                addItem(*frame_->menuBar(), entry);
            }
        }
        // Each accelerator becomes one shortcut that works across the whole window.
        for (const Accelerator& accelerator : accelerators.entries) {
            addShortcut(keySequence(qtKey(accelerator.key), accelerator.control, accelerator.shift),
                        accelerator.command);
            // The keypad Enter is a separate Qt key, so it is bound to the same command as a
            // second shortcut.
            if (accelerator.key == keys::enter) {
                addShortcut(keySequence(Qt::Key_Enter, accelerator.control, accelerator.shift),
                            accelerator.command);
            }
        }
        // F1 asks for help whatever the accelerator table holds and whatever the enabled state of
        // any menu item.
        auto* help = new QShortcut(QKeySequence(Qt::Key_F1), frame_.get());
        help->setContext(Qt::WindowShortcut);
        QObject::connect(help, &QShortcut::activated, frame_.get(), [this] { client_.helpRequested(); });

        // The frame takes ownership of the central widget. scene_ is a QPointer, so it turns null
        // once the frame deletes the scene.
        auto scene = std::make_unique<SceneWidget>(client_);
        scene_ = scene.get();
        frame_->setCentralWidget(scene.release());
        // Keys reach the scene from the start, before any click.
        scene_->setFocus();
    }

    // destroy() returns at once when the frame is already gone, so an explicit destroy followed by
    // the destructor is harmless.
    ~QtMainWindow() override { destroy(); }
    QtMainWindow(const QtMainWindow&) = delete;
    QtMainWindow& operator=(const QtMainWindow&) = delete;

    // The scene surface.
    std::vector<PixelFormatDescriptor> offeredFormats() const override {
        // Every scene call checks scene_, which is null once the window is destroyed, and falls
        // back to an empty or default result.
        return scene_ ? scene_->offeredFormats() : std::vector<PixelFormatDescriptor>{};
    }
    bool makeCurrent() override { return scene_ && scene_->makeCurrent(); }
    void doneCurrent() override {
        if (scene_) scene_->doneCurrent();
    }
    PixelSize clientSize() const override {
        layOut();
        return scene_ ? scene_->clientSize() : PixelSize{};
    }
    PixelSize maximumClientSize() const override {
        return scene_ ? scene_->maximumClientSize() : PixelSize{};
    }
    PixelSize windowSize() const override {
        layOut();
        return scene_ ? scene_->windowSize() : PixelSize{};
    }
    void setWindowSize(PixelSize size) override {
        if (scene_) scene_->setWindowSize(size);
        // The layout is activated again so that size queries right after the resize see the new
        // geometry.
        layOut();
    }
    void setMinimumClientSize(PixelSize size) override {
        if (scene_) scene_->setMinimumClientSize(size);
    }
    void invalidate() override {
        if (scene_) scene_->invalidate();
    }
    void invalidate(const WindowRect& rect) override {
        if (scene_) scene_->invalidate(rect);
    }
    void postApplicationMessage(int message) override {
        if (scene_) scene_->postApplicationMessage(message);
    }
    void setTimer(int id, int milliseconds) override {
        if (scene_) scene_->setTimer(id, milliseconds);
    }
    void killTimer(int id) override {
        if (scene_) scene_->killTimer(id);
    }
    std::vector<std::uint8_t> readPixels() override {
        return scene_ ? scene_->readPixels() : std::vector<std::uint8_t>{};
    }
    void show() override {
        if (frame_) frame_->show();
        focusScene();
    }
    void setTitle(const std::string& title) override {
        if (frame_) frame_->setWindowTitle(QString::fromStdString(title));
    }
    WindowRef window() const override { return frame_.get(); }

    // The frame.
    void enableMenuItem(int command, bool enabled) override {
        // One command can sit in several bar items, and all of them change together.
        const auto [first, last] = items_.equal_range(command);
        for (auto item = first; item != last; ++item) {
            if (item->second) item->second->setEnabled(enabled);
        }
    }
    bool isMenuItemEnabled(int command) const override {
        const auto found = items_.find(command);
        // A command with no bar item counts as enabled. A recorded action that has been deleted
        // counts as disabled, because its QPointer is null.
        return found == items_.end() || (found->second && found->second->isEnabled());
    }
    void setIcon(std::span<const IconPicture> sizes) override {
        if (frame_) frame_->setWindowIcon(iconOf(sizes));
    }
    std::string title() const override {
        return frame_ ? frame_->windowTitle().toStdString() : std::string();
    }
    void showNormal() override {
        if (frame_) frame_->showNormal();
        focusScene();
    }
    void hide() override {
        if (frame_) frame_->hide();
    }
    void minimise() override {
        if (frame_) frame_->showMinimized();
    }
    void bringToFront() override {
        if (!frame_) return;
        // showNormal undoes a minimise before the frame is raised and activated.
        frame_->showNormal();
        frame_->raise();
        frame_->activateWindow();
        focusScene();
    }
    bool isShown() const override {
        // A minimised window counts as not shown even though it is visible.
        return frame_ && frame_->isVisible() && !frame_->isMinimized();
    }
    void destroy() override {
        if (!frame_) return;
        // The scene goes first, while its window still exists, so that its context is current
        // when the client lets go of it.
        delete scene_.data();
        // With the map empty, later enable queries find no command and report it as enabled.
        items_.clear();
        frame_.reset();
    }
    bool destroyed() const override { return !frame_; }

    // The mouse.
    void setCursor(SceneCursor cursor) override {
        if (scene_) scene_->setSceneCursor(cursor);
    }
    PixelSize dragThreshold() const override {
        return scene_ ? scene_->dragThreshold() : PixelSize{};
    }
    void trackPopupMenu(std::span<const MenuEntry> entries, ScreenPoint at) override {
        if (!scene_) return;
        // Without a parent: the window may be destroyed while the menu runs.
        QMenu menu;
        // Popup items are not recorded in items_. Each one takes the enabled state of the bar
        // items with the same command.
        addEntries(menu, entries, [this](QWidget& into, const MenuEntry& entry) {
            addAction(into, entry).setEnabled(isMenuItemEnabled(entry.command));
        });
        // The menu blocks here. The point is converted from device pixels to the scene's logical
        // screen coordinates.
        const QAction* chosen = menu.exec(scene_->logicalScreenPoint(at));
        // The window may have been destroyed while the menu ran.
        if (chosen == nullptr || !frame_) return;
        const int id = chosen->data().toInt();
        // Queued, so the command runs after the menu has closed and this call has returned. With
        // frame_ as the context, the call is dropped if the frame goes first.
        QMetaObject::invokeMethod(frame_.get(), [this, id] { client_.command(id); }, Qt::QueuedConnection);
    }
    MouseEvent mouseNow(MouseAction action) const override {
        if (scene_) return scene_->mouseNow(action);
        // Without a scene, the event carries only the action and every other field keeps its
        // default.
        MouseEvent nowhere;
        nowhere.action = action;
        return nowhere;
    }
    void postMouse(const MouseEvent& event) override {
        if (scene_) scene_->postMouse(event);
    }

private:
    // A window that was never shown has not laid out its menu bar and scene yet; sizes asked
    // for before the first show must already tell the frame from the client area.
    void layOut() const {
        // Activating the layout computes the geometry of the menu bar and the central widget now,
        // not on the next event.
        if (frame_ && frame_->layout() != nullptr) frame_->layout()->activate();
    }

    using AddItem = std::function<void(QWidget&, const MenuEntry&)>;
    // This recurses through nested popups. Separators and popups are handled the same at every
    // depth, and only items go through addItem, which is different for the bar and for popup
    // menus.
    static void addEntries(QMenu& menu, std::span<const MenuEntry> entries, const AddItem& addItem) {
        for (const MenuEntry& entry : entries) {
            switch (entry.kind) {
            case MenuEntry::Kind::separator: menu.addSeparator(); break;
            case MenuEntry::Kind::popup:
                addEntries(*menu.addMenu(qtText(entry.text)), entry.entries, addItem);
                break;
            case MenuEntry::Kind::item: addItem(menu, entry); break;
            }
        }
    }
    // The text after "\t" shows as the shortcut column; the shortcuts themselves are the
    // accelerators'.
    static QAction& addAction(QWidget& menu, const MenuEntry& entry) {
        // The action is parented to its menu, so it dies with it. The object name is
        // "command-<id>", and the data holds the id that trackPopupMenu reads back.
        auto* action = new QAction(qtText(entry.text), &menu);
        action->setObjectName(QStringLiteral("command-%1").arg(entry.command));
        action->setData(entry.command);
        menu.addAction(action);
        return *action;
    }
    void addBarItem(QWidget& menu, const MenuEntry& entry) {
        QAction& action = addAction(menu, entry);
        const int id = entry.command;
        QObject::connect(&action, &QAction::triggered, frame_.get(), [this, id] { client_.command(id); });
        // A multimap, because one command may appear in several places.
        items_.emplace(id, &action);
    }
    // The accelerator of a greyed item is taken but sends nothing.
    void addShortcut(const QKeySequence& keys, int command) {
        // A WindowShortcut fires only while the frame is the active window.
        auto* shortcut = new QShortcut(keys, frame_.get());
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, frame_.get(), [this, command] {
            // The enabled state is checked at the moment the key is pressed, not when the shortcut
            // is made.
            if (isMenuItemEnabled(command)) client_.command(command);
        });
    }
    void focusScene() {
        if (scene_) scene_->setFocus(Qt::ActiveWindowFocusReason);
    }

    MainWindowClient& client_;
    std::unique_ptr<MainFrame> frame_;
    QPointer<SceneWidget> scene_;
    // These are QPointers, so an action deleted elsewhere leaves a null entry, which
    // isMenuItemEnabled treats as disabled.
    std::multimap<int, QPointer<QAction>> items_;
};

}  // namespace

std::unique_ptr<MainWindow> createMainWindow(MainWindowClient& client, const MenuTemplate& menu,
                                             const AcceleratorTable& accelerators) {
    return std::make_unique<QtMainWindow>(client, menu, accelerators);
}

}  // namespace orbiline::platform
