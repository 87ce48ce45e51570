#pragma once

// The editor itself in a real window, started on a sky as from the command line (run under
// Xvfb; skipped without a display).

#include "ShellTestSupport.h"
#include "shell/Editor.h"
#include "support/TestSupport.h"
#include "support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <cstdlib>
#include <string>

namespace orbiline::testing {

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
