// The scene's window surface and the graphical user interface, on Qt.

#include <GL/gl.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QScreen>
#include <QSocketNotifier>
#include <QSurfaceFormat>
#include <QTimerEvent>
#include <algorithm>
#include <map>

#include "platform/SceneSurface.h"
#include "platform/System.h"

namespace orbiline::platform {

namespace {

// One custom event type carries every application message, and the message number travels inside
// the event.
const QEvent::Type applicationMessageType = static_cast<QEvent::Type>(QEvent::User + 1);

class ApplicationMessage final : public QEvent {
public:
    explicit ApplicationMessage(int number) : QEvent(applicationMessageType), message(number) {}
    const int message;
};

// Returns the editor's key code, or 0 for a key the editor has no code for.
int editorKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return keys::enter;
        case Qt::Key_Home:
            return keys::home;
        case Qt::Key_Left:
            return keys::left;
        case Qt::Key_Up:
            return keys::up;
        case Qt::Key_Right:
            return keys::right;
        case Qt::Key_Down:
            return keys::down;
        default:
            break;
    }
    // Letters and digits pass through unchanged; every other key gives 0.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
        return qtKey;  // Qt's codes of letters and digits are their upper-case characters
    }
    return 0;
}

class SceneWidget final : public QOpenGLWidget, public SceneSurface {
public:
    explicit SceneWidget(SceneSurfaceClient& client) : client_(client) {
        // This asks for 8-bit red, green and blue channels with no alpha, depth or stencil,
        // double-buffered, in a compatibility profile. The context may differ, and offeredFormats
        // reports what it actually got.
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setRedBufferSize(8);
        format.setGreenBufferSize(8);
        format.setBlueBufferSize(8);
        format.setAlphaBufferSize(0);
        format.setDepthBufferSize(0);
        format.setStencilBufferSize(0);
        format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
        setFormat(format);
        // Partial redraws draw over what the last paint left.
        setUpdateBehavior(QOpenGLWidget::PartialUpdate);
        // Strong focus lets the scene take keys after a click or a tab. With mouse tracking on,
        // moves without a pressed button also reach the client.
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        // Qt does not clear the background before paintGL, so nothing is lost between partial
        // redraws.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    ~SceneWidget() override {
        // The client is told only if surfaceCreated succeeded. The context is made current so the
        // client can release its GL objects.
        if (created_) {
            QOpenGLWidget::makeCurrent();
            client_.surfaceDestroyed();
            QOpenGLWidget::doneCurrent();
        }
    }

    std::vector<PixelFormatDescriptor> offeredFormats() const override {
        // The context does not exist until the widget has initialised GL, and until then no format
        // is offered.
        const QOpenGLContext* current = context();
        if (current == nullptr) return {};
        const QSurfaceFormat format = current->format();
        if (format.renderableType() != QSurfaceFormat::OpenGL) return {};
        PixelFormatDescriptor offered;
        offered.flags = PixelFormatDescriptor::drawToWindow | PixelFormatDescriptor::supportOpenGL;
        if (format.swapBehavior() != QSurfaceFormat::SingleBuffer) {
            offered.flags |= PixelFormatDescriptor::doubleBuffer;
        }
        offered.pixelType = PixelFormatDescriptor::typeRgba;
        // Buffer sizes pass through bits, which clamps to 0–255, so an unset size of -1 becomes 0.
        offered.redBits = bits(format.redBufferSize());
        offered.greenBits = bits(format.greenBufferSize());
        offered.blueBits = bits(format.blueBufferSize());
        offered.alphaBits = bits(format.alphaBufferSize());
        // The colour bits are the sum of the three channels: 8+8+8 gives 24.
        offered.colorBits =
            bits(format.redBufferSize() + format.greenBufferSize() + format.blueBufferSize());
        offered.depthBits = bits(format.depthBufferSize());
        offered.stencilBits = bits(format.stencilBufferSize());
        return {offered};
    }

    bool makeCurrent() override {
        QOpenGLWidget::makeCurrent();
        // True only when a context exists and is now current on this thread.
        return context() != nullptr && QOpenGLContext::currentContext() == context();
    }
    void doneCurrent() override { QOpenGLWidget::doneCurrent(); }

    // For example, 800×600 logical pixels at ratio 1.5 gives 1200×900.
    PixelSize clientSize() const override { return devicePixels(size()); }
    PixelSize maximumClientSize() const override {
        const QScreen* shownOn = screen();
        // Before the widget is shown there may be no screen, so the primary screen is used; with
        // no screen at all the current client size is returned.
        if (shownOn == nullptr) shownOn = QGuiApplication::primaryScreen();
        if (shownOn == nullptr) return clientSize();
        return devicePixels(shownOn->availableGeometry().size());
    }
    PixelSize windowSize() const override { return devicePixels(QOpenGLWidget::window()->size()); }
    void setWindowSize(PixelSize size) override {
        QOpenGLWidget::window()->resize(logicalPixels(size));
    }
    void setMinimumClientSize(PixelSize size) override { setMinimumSize(logicalPixels(size)); }

    void invalidate() override { update(); }
    // The rectangle is in device pixels with exclusive right and bottom edges, and QRect's corner
    // form is inclusive: right 300 at ratio 2 becomes (300-1)/2 = 149.
    void invalidate(const WindowRect& rect) override {
        const qreal ratio = devicePixelRatioF();
        update(
            QRect(QPoint(static_cast<int>(rect.left / ratio), static_cast<int>(rect.top / ratio)),
                  QPoint(static_cast<int>((rect.right - 1) / ratio),
                         static_cast<int>((rect.bottom - 1) / ratio))));
    }
    void postApplicationMessage(int message) override {
        // Qt's queue owns the posted event and delivers it later through event().
        QCoreApplication::postEvent(this, new ApplicationMessage(message));
    }
    void setTimer(int id, int milliseconds) override {
        // Setting an id again replaces its old Qt timer. If Qt cannot start a timer it returns 0,
        // and the id stays unset.
        killTimer(id);
        const int qtId = QObject::startTimer(milliseconds, Qt::PreciseTimer);
        if (qtId != 0) timers_[id] = qtId;
    }
    void killTimer(int id) override {
        // Unknown ids are ignored.
        const auto found = timers_.find(id);
        if (found == timers_.end()) return;
        QObject::killTimer(found->second);
        timers_.erase(found);
    }

    std::vector<std::uint8_t> readPixels() override {
        const PixelSize size = clientSize();
        // The context stays current after this call.
        if (!makeCurrent() || size.width < 1 || size.height < 1) return {};
        // Each row is 3 bytes per pixel rounded up to a multiple of 4, to match GL_PACK_ALIGNMENT
        // 4: a width of 5 gives 15, rounded to 16.
        const std::size_t stride = (static_cast<std::size_t>(size.width) * 3 + 3) & ~std::size_t{3};
        std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(size.height));
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // GL reads from the lower-left corner, so the rows come out bottom-up, in blue, green, red
        // order.
        glReadPixels(0, 0, size.width, size.height, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    void show() override { QOpenGLWidget::show(); }
    void setTitle(const std::string& title) override {
        QOpenGLWidget::window()->setWindowTitle(QString::fromStdString(title));
    }
    WindowRef window() const override { return static_cast<const QWidget*>(this); }

protected:
    void initializeGL() override {
        // The client's answer decides whether later resize and paint calls reach it at all.
        created_ = client_.surfaceCreated(*this);
        // Queued: the first initialisation runs before the event loop, which would miss a plain
        // exit and leave a window that draws nothing.
        if (!created_) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        }
    }
    void resizeGL(int, int) override {
        // Qt's arguments are ignored; the client gets the size in device pixels.
        if (created_) client_.surfaceResized(clientSize());
    }
    void paintGL() override {
        if (created_) client_.surfacePaint();
    }

    void keyPressEvent(QKeyEvent* event) override {
        const int key = editorKey(event->key());
        // Keys the editor has no code for go on to the window around the surface.
        if (key == 0) return QOpenGLWidget::keyPressEvent(event);
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        // The event holds the key, then shift, then control.
        client_.keyDown({key, modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier)});
    }
    void mouseMoveEvent(QMouseEvent* event) override { mouse(MouseAction::move, event); }
    void mousePressEvent(QMouseEvent* event) override {
        // Only the left and right buttons are passed on; other buttons send nothing.
        if (event->button() == Qt::LeftButton) mouse(MouseAction::leftDown, event);
        if (event->button() == Qt::RightButton) mouse(MouseAction::rightDown, event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) mouse(MouseAction::leftUp, event);
        if (event->button() == Qt::RightButton) mouse(MouseAction::rightUp, event);
    }
    void timerEvent(QTimerEvent* event) override {
        // A timer event with no matching id, such as one already killed, is dropped.
        for (const auto& [id, qtId] : timers_) {
            if (qtId == event->timerId()) {
                client_.timer(id);
                return;
            }
        }
    }
    bool event(QEvent* event) override {
        // Application messages are consumed here; every other event goes through the widget's
        // normal handling.
        if (event->type() == applicationMessageType) {
            client_.applicationMessage(static_cast<ApplicationMessage*>(event)->message);
            return true;
        }
        return QOpenGLWidget::event(event);
    }

private:
    static std::uint8_t bits(int value) {
        return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    }
    PixelSize devicePixels(QSize size) const {
        const qreal ratio = devicePixelRatioF();
        // The products are truncated toward zero.
        return {static_cast<std::int32_t>(size.width() * ratio),
                static_cast<std::int32_t>(size.height() * ratio)};
    }
    QSize logicalPixels(PixelSize size) const {
        const qreal ratio = devicePixelRatioF();
        // Truncation can lose a pixel on the way back: 1001 device pixels at ratio 2 becomes 500.
        return {static_cast<int>(size.width / ratio), static_cast<int>(size.height / ratio)};
    }
    void mouse(MouseAction action, const QMouseEvent* event) {
        const qreal ratio = devicePixelRatioF();
        // Positions are scaled to device pixels, so they share units with clientSize.
        const QPointF at = event->position() * ratio;
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        client_.mouse({action, static_cast<std::int32_t>(at.x()), static_cast<std::int32_t>(at.y()),
                       modifiers.testFlag(Qt::ShiftModifier),
                       modifiers.testFlag(Qt::ControlModifier),
                       event->buttons().testFlag(Qt::LeftButton),
                       event->buttons().testFlag(Qt::RightButton)});
    }

    SceneSurfaceClient& client_;
    bool created_ = false;
    std::map<int, int> timers_;
};

// Blocks in Qt's dispatcher with the handles watched: whatever wakes it (input, a timer, a
// handle) is processed before the wait ends.
class DispatcherInput final : public WindowInput {
public:
    void waitWithInput(std::span<const WaitHandle> handles) override {
        // The notifiers exist only for this call. A readable descriptor wakes the dispatcher, and
        // the notifiers are removed on return.
        std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
        notifiers.reserve(handles.size());
        for (const WaitHandle& handle : handles) {
            notifiers.push_back(
                std::make_unique<QSocketNotifier>(handle.descriptor, QSocketNotifier::Read));
        }
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        // There is one pass of processing. With no dispatcher, the call returns at once without
        // waiting.
        if (dispatcher != nullptr) dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
    }
};

class QtApplication final : public GuiApplication {
public:
    // argc is taken by reference, because QApplication keeps referring to it after construction.
    QtApplication(int& argc, char** argv) : application_(argc, argv) {}
    // Returns the code passed to quit().
    int run() override { return QApplication::exec(); }
    void quit(int code) override { QCoreApplication::exit(code); }
    void processEvents() override { QCoreApplication::processEvents(); }
    WindowInput& windowInput() override { return input_; }

private:
    QApplication application_;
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
