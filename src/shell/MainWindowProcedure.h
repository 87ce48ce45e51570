#pragma once

#include "platform/MainWindow.h"

#include <functional>

namespace orbiline {

struct Application;

// The main window's procedure: the scene's drawing, the commands of the menu and the
// accelerators, the view keys, closing and help.
class MainWindowProcedure final : public platform::MainWindowClient {
public:
    explicit MainWindowProcedure(Application& app) : app_(app) {}

    bool surfaceCreated(platform::SceneSurface& surface) override;
    void surfaceResized(platform::PixelSize client) override;
    void surfacePaint() override;
    void surfaceDestroyed() override;
    void keyDown(const platform::KeyEvent& key) override;
    void mouse(const platform::MouseEvent& event) override;
    void timer(int id) override;
    void applicationMessage(int message) override;
    void command(int id) override;
    void closeRequested() override;
    void helpRequested() override;

    // Runs once, right after the first complete picture of the window has been drawn.
    std::function<void()> firstFrameDrawn;

private:
    void keepMinimumView();

    Application& app_;
};

// Asks whether the user may leave: false (leave) once the document is saved or given up and
// the handed-over picture is deleted; true when the user cancelled.
bool QueryExit(Application& app);

// Flips run-time debugging and says which way it went.
void toggleRuntimeDebugging();

}  // namespace orbiline
