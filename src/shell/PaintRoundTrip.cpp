#include "shell/PaintRoundTrip.h"

#include "images/IoException.h"
#include "platform/UserInterface.h"
#include "pluginlink/IpcBlockChecks.h"
#include "shell/Application.h"
#include "shell/ErrorReport.h"

#include <filesystem>
#include <system_error>

namespace orbiline {

void PaintThisView(Application& app) {
    PaintedSixImage& document = *app.document;
    document.setHAngle(app.view.h);
    document.setVAngle(app.view.v);
    if (app.channel == nullptr || app.channel->peerProcess() == nullptr) return;

    IpcBlock& block = app.channel->block();
    // The size is the plug-in's, written by another program: it is read once, and one no picture
    // can have is refused. Zero hands over an empty picture.
    ImageSize size;
    if (readPictureSize(block, size) != BlockFault::none) {
        platform::showProgramMessage(CanvasSizeError(size).what());
        return;
    }
    {
        const platform::WaitCursor waitCursor;
        document.extractView(size.width, size.height);
    }
    setTileRect(block, firstTile(size));
    app.channelMode = Application::ChannelMode::sendView;
    app.window->hide();
}

void CheckPaintedFile(Application& app) {
    if (app.temporaryPicturePath.empty()) return;
    std::error_code error;
    const auto written = std::filesystem::last_write_time(app.temporaryPicturePath, error);
    if (error || written <= app.temporaryPictureTime) return;
    try {
        app.document->mergeReturnedPicture(app.temporaryPicturePath);
    } catch (const ioException& failure) {
        failure.report();
        return;
    }
    app.document->dirty = true;
    updateTitle(app);
    RefreshScene(app);
}

void DeleteTempFile(const std::string& path) {
    std::error_code error;
    if (std::filesystem::remove(path, error) || !error) return;
    ErrorBox(("Error deleting temporary file \"" + path + "\"").c_str());
}

}  // namespace orbiline
