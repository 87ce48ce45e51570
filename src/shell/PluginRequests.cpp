#include "shell/PluginRequests.h"

#include "dialogs/Preferences.h"
#include "dialogs/Settings.h"
#include "pluginlink/IpcBlockChecks.h"
#include "shell/Application.h"
#include "shell/ErrorReport.h"
#include "shell/ReplaceCubeMap.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace orbiline {

namespace {

bool replacesDocument(int code) {
    return code == requestNewMapDialog || code == requestOpen || code == requestNewEmptyMap;
}

bool bringsEditorForward(int code) { return replacesDocument(code) || code == requestActivate; }

bool hasPositiveSize(ImageSize size) { return size.width > 0 && size.height > 0; }

void lookAt(PaintedSixImage& document, ViewAngles view) {
    document.setHAngle(view.h);
    document.setVAngle(view.v);
}

// The first tile sets the view and readies the painted view the picture is compared with.
// Returns whether the picture's tiles are to be merged: a new map from the New dialog may have
// changed that.
bool startRequest(Application& app, const PluginRequest& request) {
    DropPartialPicture(app);
    const ViewAngles wanted{request.viewH, request.viewV};
    SetViewAngles(app, wanted);
    {
        PaintedSixImage& document = *app.document;
        if (request.hasImage && (ViewAngles{document.hAngle(), document.vAngle()} != wanted ||
                                 document.pictureSize() != request.picture)) {
            // Rendered now, at the picture's size, also when the view has no picture yet: a
            // blank canvas would count every pixel as painted, and a render at the first merge
            // would bring back the marks the option clears below.
            lookAt(document, wanted);
            ensureFieldOfView(document, request.picture);
            document.extractView(request.picture.width, request.picture.height);
        }
        if (document.pictureSize().width == 0 && hasPositiveSize(request.picture)) {
            lookAt(document, wanted);
            document.prepareCanvas(request.picture.width, request.picture.height);
            document.setFOV(document.calculateNominalFOV(request.picture));
        }
    }
    bool hasImage = request.hasImage;
    if (replacesDocument(request.code)) {
        if (ReplaceCubeMap(app, request.code, request)) {
            SetViewAngles(app, {0, 0});
            UpdateMenus(app);
            updateTitle(app);
        }
        hasImage = sharedLoad(app.channel->block().hasImage) != 0;
    }
    // A pixel left unchanged by an earlier picture of this view may be painted in this one.
    if (hasImage) app.document->markAll();
    if (request.option == 1) app.document->clearTopRowMarks();
    if (request.option == 2) app.document->clearCornerMarks();
    return hasImage;
}

void mergeTile(Application& app, const PluginRequest& request) {
    const TileRect& tile = request.tile;
    // A picture without pixels comes as one empty rectangle: there is nothing to copy.
    if (tile.empty()) return;
    const ImageSize size{tile.right - tile.left, tile.bottom - tile.top};
    // Copied out once: the other process can write into the block at any time.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.width) *
                                     static_cast<std::size_t>(size.height) * 3);
    std::memcpy(pixels.data(), app.channel->block().pixels.data(), pixels.size());
    PaintedSixImage& document = *app.document;
    const bool wasDirty = document.dirty;
    document.mergeReturnedTile({tile.left, tile.top}, size, request.picture, 3, pixels.data());
    if (!wasDirty && document.dirty) updateTitle(app);
}

// Turns the view and starts sending it back at the size of the picture.
void rotate(Application& app, const PluginRequest& request) {
    const float step = radiansOf(static_cast<float>(storedRotationStep()));
    ViewAngles turned{app.view.h + step * request.turnH, app.view.v + step * request.turnV};
    // A turn far beyond any circle must not leave the view without a direction.
    if (!std::isfinite(turned.h)) turned.h = app.view.h;
    if (!std::isfinite(turned.v)) turned.v = app.view.v;
    SetViewAngles(app, turned);
    PaintedSixImage& document = *app.document;
    lookAt(document, app.view);
    ensureFieldOfView(document, request.picture);
    document.extractView(request.picture.width, request.picture.height);
    app.channelMode = Application::ChannelMode::sendView;
    setTileRect(app.channel->block(), firstTile(request.picture));
}

void finishRequest(Application& app, const PluginRequest& request, bool hasImage) {
    PaintedSixImage& document = *app.document;
    if (hasImage) {
        ensureFieldOfView(document, document.pictureSize());
        document.projectAll();
        RefreshScene(app);
    }
    app.temporaryPictureTime = std::filesystem::file_time_type::clock::now();
    if (bringsEditorForward(request.code)) {
        app.window->showNormal();
        app.window->bringToFront();
        RefreshScene(app);
    } else if (request.code == requestRotate) {
        rotate(app, request);
    }
}

void serveRequest(Application& app, const PluginRequest& request) {
    bool hasImage = request.hasImage;
    if (isFirstTile(request.tile)) hasImage = startRequest(app, request);
    if (hasImage) mergeTile(app, request);
    if (isLastTile(request.picture, request.tile)) finishRequest(app, request, hasImage);
}

}  // namespace

void HandlePluginRequest(Application& app) {
    IpcChannel& channel = *app.channel;
    PluginRequest request;
    // A plug-in that asked for a turn waits for the view: when none will come, it is told.
    const auto refuseTurn = [&channel](std::int32_t code) {
        if (code == requestRotate) channel.cancelPeer();
    };
    if (const BlockFault fault = readPluginRequest(channel.block(), request); fault != BlockFault::none) {
        // The other side may be broken or hostile: nothing it sends may stop the user.
        if (runtimeDebugging()) DebugPrint("App: plug-in request ignored: %s", blockFaultText(fault));
        refuseTurn(sharedLoad(channel.block().request));
        channel.doneReading();
        return;
    }
    try {
        serveRequest(app, request);
    } catch (const CanvasSizeError& failure) {
        refuseTurn(request.code);
        platform::showProgramMessage(failure.what());
    } catch (const std::bad_alloc&) {
        refuseTurn(request.code);
        platform::showProgramMessage("There is not enough memory for the plug-in's picture.");
    }
    channel.doneReading();
}

void DropPartialPicture(Application& app) {
    if (app.document == nullptr || !app.document->pending()) return;
    app.document->dropPending();
    updateTitle(app);
    RefreshScene(app);
}

}  // namespace orbiline
