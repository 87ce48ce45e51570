/*
 * Keeps the window in step with the Application state: the title, the document commands in the
 * menu, the scene refresh, and the field of view of a newly loaded map. Every window call first
 * checks that the window exists and is not destroyed. replaceDocument either fits the window to
 * the new view or, while a peer process is on the channel, takes the field of view from the canvas
 * size in the block.
 */
#include "shell/Application.h"

#include "pluginlink/IpcBlockChecks.h"
#include "shell/Title.h"

#include <array>

namespace orbiline {

namespace {

// The menu commands that need a document. UpdateMenus enables each of them exactly when one is
// loaded.
constexpr std::array documentCommands{40003, 40004, 40014, 40006, 40009, 40007, 40008, 40010, 40011};
// The field of view used when the old document had none set, or there was no old document.
const FieldOfView defaultFieldOfView{radiansOf(90), radiansOf(75)};

}  // namespace

void updateTitle(Application& app) {
    if (app.window == nullptr || app.window->destroyed()) return;
    app.window->setTitle(FormatTitle(app.document.get(), app.view));
}

void SetViewAngles(Application& app, ViewAngles view) {
    app.view = clampedView(view);
    updateTitle(app);
}

void UpdateMenus(Application& app) {
    if (app.window == nullptr || app.window->destroyed()) return;
    for (const int command : documentCommands) {
        app.window->enableMenuItem(command, app.document != nullptr);
    }
}

void RefreshScene(Application& app) {
    // Before the scene is ready, a refresh request is dropped.
    if (app.sceneReady) app.scene->RefreshScene();
}

void ensureFieldOfView(PaintedSixImage& document, ImageSize picture) {
    if (!document.getFOV().isSet()) document.setFOV(document.calculateNominalFOV(picture));
}

void replaceDocument(Application& app, std::unique_ptr<PaintedSixImage> map) {
    // Read before the move below, which discards the old document.
    FieldOfView fieldOfView = app.document != nullptr ? app.document->getFOV() : FieldOfView{};
    if (!fieldOfView.isSet()) fieldOfView = defaultFieldOfView;
    app.document = std::move(map);
    const platform::ProcessWatch* plugin =
        app.channel != nullptr ? app.channel->peerProcess() : nullptr;
    if (plugin == nullptr) {
        const ImageSize view = app.document->calculateNominalSize(fieldOfView);
        app.scene->setWindowSize(app.scene->windowSizeForView(view, true));
    } else {
        // The plug-in's canvas, as far as the block holds a usable one; otherwise the view gets
        // its field of view when it is first rendered.
        ImageSize canvas;
        // A canvas with a zero or negative side, or a block that fails the check, leaves the field
        // of view unset here.
        if (readPictureSize(app.channel->block(), canvas) == BlockFault::none &&
            canvas.width > 0 && canvas.height > 0) {
            app.document->setFOV(app.document->calculateNominalFOV(canvas));
        }
    }
}

}  // namespace orbiline
