/*
 * A main window that needs no display: it answers size queries with fixed values and does nothing
 * for drawing or messages. What the editor asks of it (showing, hiding, timers, cursors, popup
 * menus, posted mouse events) is recorded in public fields for tests to check. Title, window size
 * and menu enabling are kept, so they can be read back through the same interface.
 */
#pragma once

#include "platform/MainWindow.h"

#include <map>
#include <span>
#include <string>
#include <vector>

namespace orbiline::testing {

// A main window without a display: it remembers what the editor did to it.
class FakeMainWindow final : public platform::MainWindow {
public:
    // No pixel formats are offered and no context ever becomes current, so anything that draws
    // gets nothing.
    std::vector<platform::PixelFormatDescriptor> offeredFormats() const override { return {}; }
    bool makeCurrent() override { return false; }
    void doneCurrent() override {}
    // The client size is fixed at 640 by 480; the window size starts 16 wider and 59 taller and
    // changes only through setWindowSize.
    platform::PixelSize clientSize() const override { return {640, 480}; }
    platform::PixelSize maximumClientSize() const override { return {1920, 1080}; }
    platform::PixelSize windowSize() const override { return windowSize_; }
    void setWindowSize(platform::PixelSize size) override { windowSize_ = size; }
    void setMinimumClientSize(platform::PixelSize size) override { minimumClient = size; }
    void invalidate() override {}
    void invalidate(const platform::WindowRect&) override {}
    void postApplicationMessage(int) override {}
    // Setting a timer id again replaces its interval; killing an unknown id does nothing.
    void setTimer(int id, int milliseconds) override { timers[id] = milliseconds; }
    void killTimer(int id) override { timers.erase(id); }
    std::vector<std::uint8_t> readPixels() override { return {}; }
    void show() override { shown = true; }
    void setTitle(const std::string& text) override { title_ = text; }
    // The fake's own address serves as its window reference.
    platform::WindowRef window() const override { return this; }

    void enableMenuItem(int command, bool enabled) override { enabled_[command] = enabled; }
    // A command never set counts as enabled.
    bool isMenuItemEnabled(int command) const override {
        const auto found = enabled_.find(command);
        return found == enabled_.end() || found->second;
    }
    void setIcon(std::span<const platform::IconPicture>) override {}
    std::string title() const override { return title_; }
    void showNormal() override { shown = true; minimised = false; }
    void hide() override { shown = false; }
    // Minimising also hides the window; showNormal and bringToFront undo both.
    void minimise() override { shown = false; minimised = true; }
    void bringToFront() override { shown = true; minimised = false; }
    bool isShown() const override { return shown; }
    void destroy() override { destroyed_ = true; }
    bool destroyed() const override { return destroyed_; }
    void setCursor(platform::SceneCursor shape) override { cursors.push_back(shape); }
    platform::PixelSize dragThreshold() const override { return {4, 4}; }
    // Stores views of the caller's entries, not copies of them.
    void trackPopupMenu(std::span<const platform::MenuEntry> entries, platform::ScreenPoint) override {
        popups.push_back(entries);
    }
    // Sets only the action; every other field of the event keeps its default.
    platform::MouseEvent mouseNow(platform::MouseAction action) const override {
        platform::MouseEvent now;
        now.action = action;
        return now;
    }
    // Posted events are only recorded and are never delivered.
    void postMouse(const platform::MouseEvent& event) override { postedMice.push_back(event); }

    bool shown = false;
    bool minimised = false;
    platform::PixelSize minimumClient;
    std::map<int, int> timers;
    std::vector<platform::SceneCursor> cursors;  // as set, in order
    std::vector<std::span<const platform::MenuEntry>> popups;
    std::vector<platform::MouseEvent> postedMice;

private:
    platform::PixelSize windowSize_{656, 539};
    std::string title_;
    std::map<int, bool> enabled_;
    bool destroyed_ = false;
};

}  // namespace orbiline::testing
