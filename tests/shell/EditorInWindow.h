#pragma once

// The editor itself in a real window, started on a sky as from the command line (run under
// Xvfb; skipped without a display).

#include "ShellTestSupport.h"
#include "platform/ChildProcess.h"
#include "shell/Editor.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace orbiline::testing {

// The whole file, empty when there is none.
inline std::string fileText(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return {};
    const std::vector<unsigned char> bytes = readFileBytes(path.string());
    return {bytes.begin(), bytes.end()};
}

// Ended, but not yet reaped.
inline bool hasEnded(std::uint32_t processId) {
    const std::string stat = fileText("/proc/" + std::to_string(processId) + "/stat");
    const std::size_t name = stat.rfind(')');
    return name == std::string::npos || name + 2 >= stat.size() || stat[name + 2] == 'Z';
}

class EditorInWindow : public ::testing::Test {
protected:
    // A fixture that prepares more (settings, files, `sky`) does so first, then calls this.
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
        argv[1] = sky.data();
        ASSERT_FALSE(editor.startUp(2, argv));
        app = &editor.application();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (static_cast<platform::WindowRef>(widget) == app->window->window()) {
                frame = dynamic_cast<QMainWindow*>(widget);
            }
        }
        ASSERT_NE(frame, nullptr);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        ASSERT_TRUE(runUntil([&] { return app->sceneReady; }));
    }

    std::string shownView() const { return testing::shownView(*app->window); }

    // Runs the editor's loop until the condition holds; false when the limit or the loop's end
    // came first.
    bool serveUntil(const std::function<bool()>& done,
                    std::chrono::seconds limit = std::chrono::seconds(60)) {
        // Wakes the editor's waits now and then, as window input would.
        QTimer ticks;
        ticks.start(20);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline || !editor.runPass()) return false;
        }
        return true;
    }

    // Serves a program that talks to the editor through the channel until it has ended and the
    // editor has read all it wrote and seen it go; how it ended, none (and it is killed) when
    // that takes longer than the limit. It is reaped only then: the editor watches the process
    // by its id.
    std::optional<platform::ProcessEnd> serve(platform::ChildProcess& peer,
                                              std::chrono::seconds limit = std::chrono::seconds(60)) {
        IpcChannel& channel = *app->channel;
        const bool served = serveUntil(
            [&] {
                return hasEnded(peer.processId()) && channel.block().peerProcessId == 0 &&
                       !channel.isSet(IpcChannel::Event::pluginWrite);
            },
            limit);
        if (!served) peer.kill();
        const std::optional<platform::ProcessEnd> end = peer.waitForEnd(std::chrono::seconds(10));
        if (!served) return std::nullopt;
        return end;
    }

    PrivateRuntimeFolder runtime;
    TemporaryFolder folder;
    PrivateSettings settings{folder.path()};
    std::string sky = ORBILINE_SAMPLE_SKY;
    char program[9] = "orbiline";
    char* argv[3] = {program, nullptr, nullptr};
    Editor editor;
    Application* app = nullptr;
    QMainWindow* frame = nullptr;
};

}  // namespace orbiline::testing
