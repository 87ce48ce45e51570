// The scene's OpenGL surface as a Qt widget.

#include "platform/QtSceneWidget.h"

#include <GL/gl.h>

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QScreen>
#include <QStyleHints>
#include <QSurfaceFormat>
#include <QTimerEvent>
#include <algorithm>

#include "platform/System.h"

namespace orbiline::platform {

namespace {

// Posted events are told apart in event() by these user types; each carries its payload in a const
// field, read back after a static_cast.
const QEvent::Type applicationMessageType = static_cast<QEvent::Type>(QEvent::User + 1);

class ApplicationMessage final : public QEvent {
public:
    explicit ApplicationMessage(int number) : QEvent(applicationMessageType), message(number) {}
    const int message;
};

const QEvent::Type postedMouseType = static_cast<QEvent::Type>(QEvent::User + 2);

// Carries a copy of a MouseEvent from postMouse to event(), which hands it to the client's mouse
// handler.
class PostedMouse final : public QEvent {
public:
    explicit PostedMouse(const MouseEvent& posted) : QEvent(postedMouseType), mouse(posted) {}
    const MouseEvent mouse;
};

// Clamps a Qt buffer size into a byte. An unset size of -1 becomes 0, and a sum above 255 becomes
// 255.
std::uint8_t bits(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

// Lists only the editor codes that differ from Qt's, and is searched both ways by editorKey and
// qtKey. Letters and digits need no entry.
constexpr std::pair<int, int> namedKeys[] = {
    {keys::enter, Qt::Key_Return}, {keys::home, Qt::Key_Home}, {keys::left, Qt::Key_Left},
    {keys::up, Qt::Key_Up},        {keys::right, Qt::Key_Right}, {keys::down, Qt::Key_Down},
};

}  // namespace

int editorKey(int qtKeyCode) {
    // Keypad Enter is not in the table, so both it and Return become keys::enter. qtKey turns
    // enter back into Return only.
    if (qtKeyCode == Qt::Key_Enter) return keys::enter;
    for (const auto& [editor, qt] : namedKeys) {
        if (qt == qtKeyCode) return editor;
    }
    if ((qtKeyCode >= Qt::Key_A && qtKeyCode <= Qt::Key_Z) ||
        (qtKeyCode >= Qt::Key_0 && qtKeyCode <= Qt::Key_9)) {
        return qtKeyCode;  // Qt's codes of letters and digits are their upper-case characters
    }
    // Zero means the editor has no code for the key, and keyPressEvent then passes the key on.
    return 0;
}

int qtKey(int editorKeyCode) {
    for (const auto& [editor, qt] : namedKeys) {
        if (editor == editorKeyCode) return qt;
    }
    // Letters and digits share their codes, so any code not in the table comes back unchanged.
    return editorKeyCode;
}

// Asks for 8-bit RGB with no alpha, depth or stencil, double buffered, in the compatibility
// profile SceneSurface promises. offeredFormats later reports what the context actually got.
SceneWidget::SceneWidget(SceneSurfaceClient& client) : client_(client) {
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
    // StrongFocus lets a click or Tab give the surface focus, so key presses reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Moves arrive even when no button is held.
    setMouseTracking(true);
    // The paint covers the whole widget, so Qt paints no background under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

SceneWidget::~SceneWidget() {
    // The client hears of destruction only if it accepted creation, and with the context current,
    // as SceneSurfaceClient promises.
    if (created_) {
        QOpenGLWidget::makeCurrent();
        client_.surfaceDestroyed();
        QOpenGLWidget::doneCurrent();
    }
}

std::vector<PixelFormatDescriptor> SceneWidget::offeredFormats() const {
    const QOpenGLContext* current = context();
    // Before the first initialisation there is no context, so nothing is offered.
    if (current == nullptr) return {};
    const QSurfaceFormat format = current->format();
    if (format.renderableType() != QSurfaceFormat::OpenGL) return {};
    PixelFormatDescriptor offered;
    offered.flags = PixelFormatDescriptor::drawToWindow | PixelFormatDescriptor::supportOpenGL;
    // Any swap behaviour other than single buffering, including the default, counts as double
    // buffered.
    if (format.swapBehavior() != QSurfaceFormat::SingleBuffer) {
        offered.flags |= PixelFormatDescriptor::doubleBuffer;
    }
    offered.pixelType = PixelFormatDescriptor::typeRgba;
    offered.redBits = bits(format.redBufferSize());
    offered.greenBits = bits(format.greenBufferSize());
    offered.blueBits = bits(format.blueBufferSize());
    offered.alphaBits = bits(format.alphaBufferSize());
    offered.colorBits =
        bits(format.redBufferSize() + format.greenBufferSize() + format.blueBufferSize());
    offered.depthBits = bits(format.depthBufferSize());
    offered.stencilBits = bits(format.stencilBufferSize());
    return {offered};
}

bool SceneWidget::makeCurrent() {
    QOpenGLWidget::makeCurrent();
    // QOpenGLWidget::makeCurrent reports nothing, so success is checked by comparing the current
    // context with the widget's.
    return context() != nullptr && QOpenGLContext::currentContext() == context();
}

void SceneWidget::doneCurrent() { QOpenGLWidget::doneCurrent(); }

PixelSize SceneWidget::clientSize() const { return devicePixels(size()); }

PixelSize SceneWidget::maximumClientSize() const {
    const QScreen* shownOn = screen();
    // Before the widget is on a screen, the primary screen stands in. With no screen at all, the
    // current client size is returned.
    if (shownOn == nullptr) shownOn = QGuiApplication::primaryScreen();
    if (shownOn == nullptr) return clientSize();
    return devicePixels(shownOn->availableGeometry().size());
}

PixelSize SceneWidget::windowSize() const { return devicePixels(QOpenGLWidget::window()->size()); }

void SceneWidget::setWindowSize(PixelSize size) {
    QOpenGLWidget::window()->resize(logicalPixels(size));
}

void SceneWidget::setMinimumClientSize(PixelSize size) { setMinimumSize(logicalPixels(size)); }

void SceneWidget::invalidate() { update(); }

void SceneWidget::invalidate(const WindowRect& rect) {
    const qreal ratio = devicePixelRatioF();
    // WindowRect is in device pixels with exclusive right and bottom edges, while this QRect form
    // takes inclusive corners, hence the minus one. Example at ratio 2: left 10, top 20, right 30,
    // bottom 40 gives corners (5, 10) and (14, 19).
    update(QRect(QPoint(static_cast<int>(rect.left / ratio), static_cast<int>(rect.top / ratio)),
                 QPoint(static_cast<int>((rect.right - 1) / ratio),
                        static_cast<int>((rect.bottom - 1) / ratio))));
}

void SceneWidget::postApplicationMessage(int message) {
    // Qt takes ownership of the posted event and deletes it after event() has handled it.
    QCoreApplication::postEvent(this, new ApplicationMessage(message));
}

void SceneWidget::setTimer(int id, int milliseconds) {
    // Any timer of the same id is cleared first. If Qt cannot start a new one (id 0), the id is
    // left with no timer.
    killTimer(id);
    const int qtId = QObject::startTimer(milliseconds, Qt::PreciseTimer);
    if (qtId != 0) timers_[id] = qtId;
}

void SceneWidget::killTimer(int id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) return;
    // QObject::killTimer needs Qt's id, which is the mapped value, not the editor's id.
    QObject::killTimer(found->second);
    timers_.erase(found);
}

std::vector<std::uint8_t> SceneWidget::readPixels() {
    const PixelSize size = clientSize();
    if (!makeCurrent() || size.width < 1 || size.height < 1) return {};
    // Each row is padded to a multiple of 4 bytes to match GL_PACK_ALIGNMENT. Example: width 5
    // gives 15 bytes, padded to 16, so height 2 needs 32 bytes.
    const std::size_t stride = (static_cast<std::size_t>(size.width) * 3 + 3) & ~std::size_t{3};
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(size.height));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // OpenGL reads from the bottom-left corner, so rows come bottom-up, in blue, green, red order.
    glReadPixels(0, 0, size.width, size.height, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void SceneWidget::show() {
    QOpenGLWidget::window()->show();
    setFocus();
}

void SceneWidget::setTitle(const std::string& title) {
    QOpenGLWidget::window()->setWindowTitle(QString::fromStdString(title));
}

WindowRef SceneWidget::window() const { return QOpenGLWidget::window(); }

void SceneWidget::initializeGL() {
    // created_ gates every later call to the client: resize, paint and the destructor's
    // surfaceDestroyed.
    created_ = client_.surfaceCreated(*this);
    // Queued: the first initialisation runs before the event loop, which would miss a plain
    // exit and leave a window that draws nothing.
    if (!created_) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    }
}

// The arguments are ignored; clientSize gives the size in device pixels.
void SceneWidget::resizeGL(int, int) {
    if (created_) client_.surfaceResized(clientSize());
}

void SceneWidget::paintGL() {
    if (created_) client_.surfacePaint();
}

void SceneWidget::keyPressEvent(QKeyEvent* event) {
    const int key = editorKey(event->key());
    // Keys the editor has no code for go on to the window around the surface.
    if (key == 0) return QOpenGLWidget::keyPressEvent(event);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Only Shift and Control are passed on.
    client_.keyDown(
        {key, modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier)});
}

void SceneWidget::mouseMoveEvent(QMouseEvent* event) { mouse(MouseAction::move, event); }

void SceneWidget::mousePressEvent(QMouseEvent* event) {
    // Only the left and right buttons are reported; a press of any other button reaches the client
    // as nothing.
    if (event->button() == Qt::LeftButton) mouse(MouseAction::leftDown, event);
    if (event->button() == Qt::RightButton) mouse(MouseAction::rightDown, event);
}

void SceneWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) mouse(MouseAction::leftUp, event);
    if (event->button() == Qt::RightButton) mouse(MouseAction::rightUp, event);
}

void SceneWidget::timerEvent(QTimerEvent* event) {
    // A timer event whose Qt id matches no entry is ignored.
    for (const auto& [id, qtId] : timers_) {
        if (qtId == event->timerId()) {
            client_.timer(id);
            return;
        }
    }
}

bool SceneWidget::event(QEvent* event) {
    // Both posted types are handled here and reported as handled; every other event goes on to
    // QOpenGLWidget.
    if (event->type() == applicationMessageType) {
        client_.applicationMessage(static_cast<ApplicationMessage*>(event)->message);
        return true;
    }
    if (event->type() == postedMouseType) {
        client_.mouse(static_cast<PostedMouse*>(event)->mouse);
        return true;
    }
    return QOpenGLWidget::event(event);
}

PixelSize SceneWidget::devicePixels(QSize size) const {
    const qreal ratio = devicePixelRatioF();
    // Truncates: at ratio 1.5 a width of 101 gives 151.
    return {static_cast<std::int32_t>(size.width() * ratio),
            static_cast<std::int32_t>(size.height() * ratio)};
}

QSize SceneWidget::logicalPixels(PixelSize size) const {
    const qreal ratio = devicePixelRatioF();
    // Truncates: at ratio 1.5 a width of 151 gives 100.
    return {static_cast<int>(size.width / ratio), static_cast<int>(size.height / ratio)};
}

void SceneWidget::mouse(MouseAction action, const QMouseEvent* event) {
    const qreal ratio = devicePixelRatioF();
    // Qt gives positions in logical pixels, but MouseEvent wants device pixels, truncated below.
    const QPointF at = event->position() * ratio;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The buttons are those held after the event, as MouseEvent's fields expect. Qt's timestamp is
    // cut to 32 bits, so it wraps.
    client_.mouse({action, static_cast<std::int32_t>(at.x()), static_cast<std::int32_t>(at.y()),
                   modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
                   event->buttons().testFlag(Qt::LeftButton),
                   event->buttons().testFlag(Qt::RightButton),
                   static_cast<std::uint32_t>(event->timestamp()),
                   screenPoint(event->globalPosition())});
}

ScreenPoint SceneWidget::screenPoint(QPointF global) const {
    const QPointF at = global * devicePixelRatioF();
    return {static_cast<std::int32_t>(at.x()), static_cast<std::int32_t>(at.y())};
}

QPoint SceneWidget::logicalScreenPoint(ScreenPoint at) const {
    const qreal ratio = devicePixelRatioF();
    // toPoint rounds, where screenPoint truncates: at ratio 2, x 7 gives 4.
    return QPointF(at.x / ratio, at.y / ratio).toPoint();
}

void SceneWidget::setSceneCursor(SceneCursor cursor) {
    switch (cursor) {
        case SceneCursor::arrow: setCursor(Qt::ArrowCursor); break;
        case SceneCursor::sizeAll: setCursor(Qt::SizeAllCursor); break;
        case SceneCursor::cross: setCursor(Qt::CrossCursor); break;
    }
}

PixelSize SceneWidget::dragThreshold() const {
    // Qt's drag distance is in logical pixels, and the same distance serves both axes. Example: 10
    // at ratio 1.5 gives 15.
    const auto distance = static_cast<std::int32_t>(
        QGuiApplication::styleHints()->startDragDistance() * devicePixelRatioF());
    return {distance, distance};
}

MouseEvent SceneWidget::mouseNow(MouseAction action) const {
    // Builds the event from the cursor and the global button and modifier state rather than from a
    // Qt event. Its time comes from tickCount, the clock MouseEvent's time refers to.
    const QPoint global = QCursor::pos();
    // mapFromGlobal turns the screen position into widget coordinates before it is scaled to
    // device pixels.
    const QPointF at = QPointF(mapFromGlobal(global)) * devicePixelRatioF();
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    return {action,
            static_cast<std::int32_t>(at.x()),
            static_cast<std::int32_t>(at.y()),
            modifiers.testFlag(Qt::ShiftModifier),
            modifiers.testFlag(Qt::ControlModifier),
            buttons.testFlag(Qt::LeftButton),
            buttons.testFlag(Qt::RightButton),
            tickCount(),
            screenPoint(global)};
}

void SceneWidget::postMouse(const MouseEvent& event) {
    // Delivered later through event(), after what is queued already, to the client's mouse
    // handler.
    QCoreApplication::postEvent(this, new PostedMouse(event));
}

}  // namespace orbiline::platform
