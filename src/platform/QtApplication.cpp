// The graphical user interface on Qt: the application, its user-interface service and waits
// in its event dispatcher.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSocketNotifier>
#include <memory>
#include <vector>

#include "platform/QtSceneWidget.h"
#include "platform/QtUserInterface.h"
#include "platform/SceneSurface.h"
#include "platform/System.h"

namespace orbiline::platform {

namespace {

// Blocks in Qt's dispatcher with the handles watched: whatever wakes it (input, a timer, a
// handle) is processed before the wait ends. The notifiers live only for the one pass, so a
// handle nobody reads wakes no later pass.
class DispatcherInput final : public WindowInput {
public:
    void waitWithInput(std::span<const WaitHandle> handles) override {
        std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
        notifiers.reserve(handles.size());
        for (const WaitHandle& handle : handles) {
            if (handle.descriptor < 0) continue;
            notifiers.push_back(
                std::make_unique<QSocketNotifier>(handle.descriptor, QSocketNotifier::Read));
        }
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        if (dispatcher != nullptr) dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    }
};

class QtApplication final : public GuiApplication {
public:
    QtApplication(int& argc, char** argv)
        : application_(argc, argv), previous_(installUserInterface(&userInterface_)) {}
    ~QtApplication() override { installUserInterface(previous_); }
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

    int run() override { return QApplication::exec(); }
    void quit(int code) override { QCoreApplication::exit(code); }
    void processEvents() override { QCoreApplication::processEvents(); }
    WindowInput& windowInput() override { return input_; }

private:
    QApplication application_;
    QtUserInterface userInterface_;
    UserInterface* previous_;
    DispatcherInput input_;
};

}  // namespace

std::unique_ptr<SceneSurface> createSceneSurface(SceneSurfaceClient& client) {
    return std::make_unique<SceneWidget>(client);
}

std::unique_ptr<GuiApplication> GuiApplication::open(int& argc, char** argv) {
    // Without a display Qt would end the process instead of failing.
    if (!environmentVariable("DISPLAY") && !environmentVariable("WAYLAND_DISPLAY") &&
        !environmentVariable("QT_QPA_PLATFORM")) {
        return nullptr;
    }
    // The faces draw through EGL contexts, which cannot be made current on a thread that holds
    // a current GLX one: the windows draw through EGL as well.
    if (!environmentVariable("QT_XCB_GL_INTEGRATION")) {
        setEnvironmentVariable("QT_XCB_GL_INTEGRATION", "xcb_egl");
    }
    return std::make_unique<QtApplication>(argc, argv);
}

}  // namespace orbiline::platform
