#pragma once

// Driving the window layer's Qt windows in tests (run under Xvfb; skipped without a display).

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/SceneSurface.h"

namespace orbiline::testing {

// The one application of the test program, opened on first use and closed when the tests
// end; null without a display.
platform::GuiApplication* guiApplication();

inline bool runUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (done()) return true;
        QTest::qSleep(5);
    }
    return false;
}

// Runs `step` on the modal dialog once it is shown and active, from inside its own event loop.
// Gives up after 20 seconds: the test fails and every running event loop is left.
inline void whenModalShown(std::function<void(QWidget&)> step) {
    auto* poll = new QTimer(qApp);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, limit, step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool late = std::chrono::steady_clock::now() > limit;
        if (!late && (modal == nullptr || !modal->isVisible())) return;
        poll->stop();
        poll->deleteLater();
        if (late) {
            ADD_FAILURE() << "no modal dialog came";
            QCoreApplication::exit(1);
            return;
        }
        modal->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(modal));
        step(*modal);
    });
    poll->start(10);
}

template <typename Control>
Control& controlOf(QWidget& window, int id) {
    auto* found = window.findChild<Control*>(QStringLiteral("control-%1").arg(id));
    if (found == nullptr) throw std::runtime_error("no control " + std::to_string(id));
    return *found;
}

}  // namespace orbiline::testing
