#pragma once

// The editor's state as the shell's tests set it up.

#include "FakeMainWindow.h"
#include "shell/Application.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <memory>
#include <string>

namespace orbiline::testing {

// Settings files of the test's own, in a folder of the test's.
class PrivateSettings {
public:
    explicit PrivateSettings(const std::filesystem::path& folder)
        : home_("XDG_CONFIG_HOME", (folder / "config").c_str()),
          dirs_("XDG_CONFIG_DIRS", (folder / "etc").c_str()) {}

private:
    ScopedVariable home_;
    ScopedVariable dirs_;
};

// The view as the window's title shows it: "[h=90° v=0°]".
inline std::string shownView(const platform::MainWindow& window) {
    const std::string title = window.title();
    const std::size_t open = title.find('[');
    return title.substr(open, title.find(']') - open + 1);
}

// Gives the editor's state a main window without a display, a scene on it that draws nothing,
// and the document; the window, to look at.
inline FakeMainWindow& useFakeWindow(Application& app, std::unique_ptr<PaintedSixImage> document) {
    auto fake = std::make_unique<FakeMainWindow>();
    FakeMainWindow& window = *fake;
    app.window = std::move(fake);
    app.scene = std::make_unique<Scene>(*app.window);
    app.document = std::move(document);
    return window;
}

inline std::unique_ptr<PaintedSixImage> newMap(int side) {
    return std::make_unique<PaintedSixImage>(ImageSize{side, side}, ImageSize{side, side});
}

}  // namespace orbiline::testing
