#pragma once

#include "platform/SceneSurface.h"
#include "shell/Application.h"

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace orbiline {

class MainWindowProcedure;

// How a caller may follow the editor's start-up (what the start-up benchmark measures).
struct EditorHooks {
    // Told as start-up passes "display", "window", "channel", "document" and "shown", and after
    // the first complete picture, "first frame". Answering true there ends the editor.
    std::function<bool(std::string_view step)> reached;
};

// The program: start-up, the main loop one pass at a time, and shut-down.
class Editor {
public:
    explicit Editor(EditorHooks hooks = {});
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // Up to the window on the screen; an exit status when the editor is not to run.
    std::optional<int> startUp(int argc, char** argv);
    // One pass of the main loop; false once the loop has ended.
    bool runPass();
    // Closes the channel and lets the document go; the exit status.
    int shutDown();

    Application& application() { return app_; }

private:
    bool reached(std::string_view step) const;

    EditorHooks hooks_;
    int argc_ = 0;
    std::unique_ptr<platform::GuiApplication> gui_;
    std::unique_ptr<MainWindowProcedure> procedure_;
    Application app_;
    bool started_ = false;
};

// The first document: the file named on the command line, else the "DefaultFile" setting, else a
// new map of 256 × 256 faces. Only a command-line file that cannot be read is reported.
std::unique_ptr<PaintedSixImage> chooseFirstDocument(platform::WindowRef owner, int argc,
                                                     const char* const* argv);

// The whole program; returns the exit status.
int runEditor(int argc, char** argv, const EditorHooks& hooks = {});

}  // namespace orbiline
