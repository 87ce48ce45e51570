#pragma once

#include <functional>
#include <string_view>

namespace orbiline {

// How a caller may follow the editor's start-up (what the start-up benchmark measures).
struct EditorHooks {
    // Told as start-up passes "display", "window", "channel", "document" and "shown", and after
    // the first complete picture, "first frame". Answering true there ends the editor.
    std::function<bool(std::string_view step)> reached;
};

// The whole program: start-up, the main loop and shut-down. Returns the exit status.
int runEditor(int argc, char** argv, const EditorHooks& hooks = {});

}  // namespace orbiline
