#include "shell/PaintRoundTrip.h"

#include "images/IoException.h"
#include "platform/UserInterface.h"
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
    // The size is the plug-in's, written by another program: one no picture can have is refused.
    try {
        const platform::WaitCursor waitCursor;
        document.extractView(block.width, block.height);
    } catch (const CanvasSizeError& refused) {
        platform::showProgramMessage(refused.what());
        return;
    }
    setTileRect(block, firstTile({block.width, block.height}));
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
    std::string text = "Error deleting temporary file \"" + path + "\"";
    cutText(text, 259);
    ErrorBox(text.c_str());
}

}  // namespace orbiline
