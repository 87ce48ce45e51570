/*
 * Replaces the open map with the one a plug-in request asks for, once the user has answered the
 * save question for the current map. newMapFor chooses the source by request code: the New dialog
 * (which reads the shared block), a set opened from the request's path, or a blank map whose faces
 * are squares of the requested size. If any source fails, it gives null, and the old map stays in
 * place. After the swap, the new map's view is rendered at the size of the picture announced in
 * the block, when the block says a picture comes with the request.
 */
#include "shell/ReplaceCubeMap.h"

#include "dialogs/NewMapDialog.h"
#include "document/FileTypes.h"
#include "document/OpenSave.h"
#include "images/GLDIBImage.h"
#include "images/IoException.h"
#include "shell/Application.h"

namespace orbiline {

namespace {

// A read failure is reported here and turns into null, so ReplaceCubeMap returns false before
// anything is replaced.
std::unique_ptr<PaintedSixImage> openNamedSet(platform::WindowRef owner, const std::string& path) {
    auto map = std::make_unique<PaintedSixImage>();
    try {
        openSet(*map, owner, -1, path);
    } catch (const ioException& failure) {
        failure.report();
        return nullptr;
    }
    // Only a set that opened is named: after its path and the file type bestReadType picks for
    // that path.
    map->nameAfterOpenedSet(path, bestReadType(path));
    return map;
}

// Gives null for any code other than the three requests, and whenever the chosen source fails.
std::unique_ptr<PaintedSixImage> newMapFor(Application& app, int code,
                                           const PluginRequest& request) {
    switch (code) {
        case requestNewMapDialog:
            return ShowNewMapDialog(app.windowRef(), app.channel->block());
        case requestOpen:
            return openNamedSet(app.windowRef(), request.path);
        case requestNewEmptyMap: {
            // Faces are square: both sides take the request's single face size.
            const ImageSize face{request.faceSize, request.faceSize};
            try {
                return std::make_unique<PaintedSixImage>(face, face);
            } catch (const GLDIBImageError& failure) {
                platform::showProgramMessage(failure.what());
                return nullptr;
            }
        }
        default:
            return nullptr;
    }
}

}  // namespace

bool ReplaceCubeMap(Application& app, int code, const PluginRequest& request) {
    // Without an open document there is nothing to ask. Any answer other than 0 keeps the current
    // map and reports no replacement.
    if (app.document != nullptr &&
        app.document->querySave(app.windowRef(), platform::MessageButtons::yesNoCancel) != 0) {
        return false;
    }
    std::unique_ptr<PaintedSixImage> map = newMapFor(app, code, request);
    if (map == nullptr) return false;
    replaceDocument(app, std::move(map));

    const IpcBlock& block = app.channel->block();
    // The flag is read from the shared block with sharedLoad, because the plug-in's process can
    // write the block at any time.
    if (sharedLoad(block.hasImage) != 0) {
        ImageSize picture;
        // If the picture size fails the block checks, the render is skipped, but the new map stays
        // and the call still returns true.
        if (readPictureSize(block, picture) == BlockFault::none) {
            const platform::WaitCursor waitCursor;
            try {
                app.document->extractView(picture.width, picture.height);
            } catch (const CanvasSizeError& failure) {
                // A canvas too large to make is only shown to the user; the replacement itself has
                // already happened.
                platform::showProgramMessage(failure.what());
            }
        }
    }
    return true;
}

}  // namespace orbiline
