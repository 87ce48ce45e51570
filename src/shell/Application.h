#pragma once

#include "platform/ChildProcess.h"
#include "platform/MainWindow.h"
#include "pluginlink/IpcChannel.h"
#include "shell/SceneInput.h"
#include "view/PaintedSixImage.h"
#include "view/Scene.h"
#include "view/ViewAngles.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orbiline {

// The process-wide state of the editor: the one window, the one document, the plug-in channel
// and the view. Everything runs on one thread.
struct Application {
    enum class ChannelMode { waitForRequest = 0, sendView = 1 };

    platform::GuiApplication* gui = nullptr;
    std::unique_ptr<platform::MainWindow> window;
    std::unique_ptr<Scene> scene;
    bool sceneReady = false;
    std::unique_ptr<PaintedSixImage> document;
    std::unique_ptr<IpcChannel> channel;
    ChannelMode channelMode = ChannelMode::waitForRequest;
    bool quit = false;
    ViewAngles view;
    // The picture last handed to the paint program, and its modification time then.
    std::string temporaryPicturePath;
    std::filesystem::file_time_type temporaryPictureTime = std::filesystem::file_time_type::min();
    // The paint programs this editor started and watches, each reaped once it has ended.
    std::vector<platform::ChildProcess> paintPrograms;
    // Cleared by the redraw message: the next paint draws only the marked widgets.
    bool background = true;
    // The window is gone: the pump stops and the loop ends once the quit flag is seen.
    bool stopPosted = false;
    bool initSceneFailed = false;
    SceneInputState input;

    // The owner of dialogs and message boxes: the main window, or none while it is hidden or
    // gone, so that nothing waits unseen behind a hidden window.
    platform::WindowRef windowRef() const {
        return window != nullptr && !window->destroyed() && window->isShown() ? window->window()
                                                                              : nullptr;
    }
};

// Keeps v within ±90°, stores the view and shows it in the title.
void SetViewAngles(Application& app, ViewAngles view);
// Greys the document commands when there is no document.
void UpdateMenus(Application& app);
// Marks the view and the compass for redrawing, once the scene can draw.
void RefreshScene(Application& app);
// The window title from the document and the view.
void updateTitle(Application& app);
// Gives the painted view the field of view of a picture of that size unless it has one: the
// paint program's end forgets it, and a view rendered without one shows a single colour.
void ensureFieldOfView(PaintedSixImage& document, ImageSize picture);
// The new map becomes the document, keeping the view's field of view, and the window is fitted
// to the view it gives.
void replaceDocument(Application& app, std::unique_ptr<PaintedSixImage> map);

}  // namespace orbiline
