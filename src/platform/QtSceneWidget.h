#pragma once

// The scene surface as a Qt widget, shared by the plain scene window and the editor's main
// window. Internal to the window layer.

#include <QOpenGLWidget>

#include <map>

#include "platform/SceneSurface.h"

namespace orbiline::platform {

// The editor's code of a Qt key (0 when it has none), and back.
int editorKey(int qtKey);
int qtKey(int editorKeyCode);

class SceneWidget final : public QOpenGLWidget, public SceneSurface {
public:
    explicit SceneWidget(SceneSurfaceClient& client);
    ~SceneWidget() override;

    std::vector<PixelFormatDescriptor> offeredFormats() const override;
    bool makeCurrent() override;
    void doneCurrent() override;

    PixelSize clientSize() const override;
    PixelSize maximumClientSize() const override;
    PixelSize windowSize() const override;
    void setWindowSize(PixelSize size) override;
    void setMinimumClientSize(PixelSize size) override;

    void invalidate() override;
    void invalidate(const WindowRect& rect) override;
    void postApplicationMessage(int message) override;
    void setTimer(int id, int milliseconds) override;
    void killTimer(int id) override;

    std::vector<std::uint8_t> readPixels() override;

    // The mouse, as the main window offers it.
    void setSceneCursor(SceneCursor cursor);
    PixelSize dragThreshold() const;
    MouseEvent mouseNow(MouseAction action) const;
    void postMouse(const MouseEvent& event);
    // Qt's screen coordinates of a screen point.
    QPoint logicalScreenPoint(ScreenPoint at) const;

    void show() override;
    void setTitle(const std::string& title) override;
    WindowRef window() const override;

protected:
    void initializeGL() override;
    void resizeGL(int, int) override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;

private:
    PixelSize devicePixels(QSize size) const;
    QSize logicalPixels(PixelSize size) const;
    void mouse(MouseAction action, const QMouseEvent* event);
    ScreenPoint screenPoint(QPointF global) const;

    SceneSurfaceClient& client_;
    bool created_ = false;
    std::map<int, int> timers_;
};

}  // namespace orbiline::platform
