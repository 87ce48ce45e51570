// The editor as it starts, telling on standard output when it passes each step of its start-up
// (steady-clock nanoseconds), and ending once its first complete picture is drawn.

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "shell/Editor.h"

int main(int argc, char** argv) {
    orbiline::EditorHooks hooks;
    hooks.reached = [](std::string_view step) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("%s %lld\n", std::string(step).c_str(),
                    static_cast<long long>(std::chrono::nanoseconds(now).count()));
        std::fflush(stdout);
        return step == "first frame";
    };
    return orbiline::runEditor(argc, argv, hooks);
}
