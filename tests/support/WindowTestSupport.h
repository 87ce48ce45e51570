#pragma once

// Driving the window layer's Qt windows in tests (run under Xvfb; skipped without a display).

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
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

// Runs `step` on the window `find` gives once it is shown, from inside the event loop that
// shows it. Gives up after 20 seconds: the test fails and every running event loop is left.
inline void whenShown(QWidget* (*find)(), const char* what, std::function<void(QWidget&)> step) {
    auto* poll = new QTimer(qApp);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, limit, find, what, step = std::move(step)] {
        QWidget* shown = find();
        const bool late = std::chrono::steady_clock::now() > limit;
        if (!late && (shown == nullptr || !shown->isVisible())) return;
        poll->stop();
        poll->deleteLater();
        if (late) {
            ADD_FAILURE() << "no " << what << " came";
            QCoreApplication::exit(1);
            return;
        }
        step(*shown);
    });
    poll->start(10);
}

// Runs `step` on the modal dialog once it is shown and active.
inline void whenModalShown(std::function<void(QWidget&)> step) {
    whenShown(&QApplication::activeModalWidget, "modal dialog", [step = std::move(step)](QWidget& modal) {
        modal.activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(&modal));
        step(modal);
    });
}

// Runs `step` on the popup menu once it is shown.
inline void whenPopupShown(std::function<void(QWidget&)> step) {
    whenShown(&QApplication::activePopupWidget, "popup menu", std::move(step));
}

// Chooses an item of a popup menu by its command, as the keyboard does.
inline void choosePopupItem(QWidget& popup, int command) {
    auto* item = popup.findChild<QAction*>(QStringLiteral("command-%1").arg(command));
    auto* menu = qobject_cast<QMenu*>(&popup);
    if (item == nullptr || menu == nullptr) {
        ADD_FAILURE() << "no item " << command << " in the popup";
        popup.close();
        return;
    }
    menu->setActiveAction(item);
    QTest::keyClick(&popup, Qt::Key_Return);
}

template <typename Control>
Control& controlOf(QWidget& window, int id) {
    auto* found = window.findChild<Control*>(QStringLiteral("control-%1").arg(id));
    if (found == nullptr) throw std::runtime_error("no control " + std::to_string(id));
    return *found;
}

}  // namespace orbiline::testing
