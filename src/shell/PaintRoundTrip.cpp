/*
 * Carries the current view out to be painted and takes the result back. With a plug-in attached as
 * the channel's peer, the view is rendered at the plug-in's size and the main loop then sends it
 * tile by tile. Otherwise the user picks a canvas size, the view is written to a temporary BMP
 * file and the "PaintApp" program is started on it. The file's path and write time stay in the
 * Application, so CheckPaintedFile can merge the picture once it is written again; a new handover
 * or QueryExit deletes it.
 */
#include "shell/PaintRoundTrip.h"

#include "dialogs/CanvasSizeDialog.h"
#include "dialogs/Settings.h"
#include "images/IoException.h"
#include "platform/ChildProcess.h"
#include "platform/SystemError.h"
#include "platform/TemporaryFile.h"
#include "platform/UserInterface.h"
#include "pluginlink/IpcBlockChecks.h"
#include "shell/Application.h"
#include "shell/ErrorReport.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace orbiline {

namespace {

// How long StartPaintProgram waits for a started program to end before it watches the program.
constexpr std::chrono::milliseconds startPause{500};

void paintThroughPlugin(Application& app) {
    PaintedSixImage& document = *app.document;
    IpcBlock& block = app.channel->block();
    // The size is the plug-in's, written by another program: it is read once, and one no picture
    // can have is refused. Zero hands over an empty picture.
    ImageSize size;
    if (readPictureSize(block, size) != BlockFault::none) {
        platform::showProgramMessage(CanvasSizeError(size).what());
        return;
    }
    {
        // The wait cursor covers only the rendering.
        const platform::WaitCursor waitCursor;
        ensureFieldOfView(document, size);
        document.extractView(size.width, size.height);
    }
    // The first tile goes into the block; sendViewTile moves on from there on each pass.
    setTileRect(block, firstTile(size));
    app.channelMode = Application::ChannelMode::sendView;
    // Hidden while the plug-in paints; peerEnded shows the window again.
    app.window->hide();
}

// Renders the view at the chosen size into a new temporary picture; false, after saying why,
// when there is no picture to hand over.
bool writeViewPicture(Application& app, ImageSize canvas) {
    PaintedSixImage& document = *app.document;
    const platform::WaitCursor waitCursor;
    try {
        document.prepareCanvas(canvas.width, canvas.height);
        // The field of view is recomputed for the canvas before extraction; a CanvasSizeError from
        // any of these steps ends the handover.
        document.setFOV(document.calculateNominalFOV(canvas));
        document.extractView(canvas.width, canvas.height);
    } catch (const CanvasSizeError& refused) {
        platform::showProgramMessage(refused.what());
        return false;
    }

    // The previous handover's picture is deleted first, so only one temporary picture is tracked.
    if (!app.temporaryPicturePath.empty()) {
        DeleteTempFile(app.temporaryPicturePath);
        app.temporaryPicturePath.clear();
    }
    const std::filesystem::path folder = platform::temporaryFolder();
    std::string path;
    try {
        // A failure's code is put into errno so that ErrorBox's description of the last error
        // matches it.
        path = platform::createTemporaryFile(folder, "T_OLNX", ".bmp").string();
    } catch (const platform::SystemError& failure) {
        errno = failure.code();
        ErrorBox(("Error creating temporary file in \"" + folder.string() + "\"").c_str());
        return false;
    }
    try {
        document.exportPicture(path);
    } catch (const ioException& failure) {
        // The picture is replaced only once complete: what is left is the empty reserved file.
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        failure.report();
        return false;
    }
    app.temporaryPicturePath = path;
    std::error_code error;
    // The write time just after export is the baseline for CheckPaintedFile. When it cannot be
    // read, min() makes any later readable time count as painted.
    app.temporaryPictureTime = std::filesystem::last_write_time(path, error);
    if (error) app.temporaryPictureTime = std::filesystem::file_time_type::min();
    return true;
}

void paintThroughFile(Application& app) {
    PaintedSixImage& document = *app.document;
    const platform::PixelSize client = app.window->clientSize();
    const ImageSize proposed = app.scene->viewSizeFromClient({client.width, client.height});
    // The first face's size goes to the size dialog; with no face it is an empty size.
    const BGRImage* front = document.face(0);
    const ImageSize face = front != nullptr ? front->size() : ImageSize{};
    const std::optional<ImageSize> canvas = ChooseCanvasSize(app.windowRef(), face, proposed);
    if (!canvas || !writeViewPicture(app, *canvas)) return;

    // Angles and canvas size go into the shared block through sharedStore for a program that reads
    // the block.
    if (app.channel != nullptr) {
        IpcBlock& block = app.channel->block();
        sharedStore(block.viewH, document.hAngle());
        sharedStore(block.viewV, document.vAngle());
        sharedStore(block.width, canvas->width);
        sharedStore(block.height, canvas->height);
    }
    if (!StartPaintProgram(app, app.temporaryPicturePath)) return;
    // Hidden while a peer process is known, otherwise minimised; either way the main loop waits
    // for requests.
    if (app.channel != nullptr && app.channel->peerProcess() != nullptr) {
        app.window->hide();
    } else {
        app.window->minimise();
    }
    app.channelMode = Application::ChannelMode::waitForRequest;
}

}  // namespace

void PaintThisView(Application& app) {
    PaintedSixImage& document = *app.document;
    // The view angles go into the document first, because both paths render from the document's
    // angles.
    document.setHAngle(app.view.h);
    document.setVAngle(app.view.v);
    if (app.channel != nullptr && app.channel->peerProcess() != nullptr) {
        paintThroughPlugin(app);
    } else {
        paintThroughFile(app);
    }
}

bool StartPaintProgram(Application& app, const std::string& picture) {
    std::string program;
    // Without a "PaintApp" setting nothing is started and nothing is reported.
    if (!ReadSettingString("PaintApp", program, true, true)) return false;
    std::optional<platform::ChildProcess> started;
    try {
        // One argument, whatever blanks the path holds.
        started = platform::ChildProcess::start(program, {picture});
    } catch (const platform::SystemError& failure) {
        const std::string context = "Error starting paint program: \"" + program + "\" " + picture;
        errno = failure.code();
        ErrorBox(context.c_str());
        return false;
    }
    // A program that ended already (one that handed the file to a copy of itself) has been reaped
    // and is not watched.
    if (started->waitForEnd(startPause)) return true;
    // Ended programs are pruned before the new one is added; the new process id becomes the
    // channel's peer.
    forgetEndedPaintProgram(app);
    if (app.channel != nullptr) app.channel->setPeerProcessId(started->processId());
    app.paintPrograms.push_back(std::move(*started));
    return true;
}

void forgetEndedPaintProgram(Application& app) {
    std::erase_if(app.paintPrograms, [](platform::ChildProcess& program) {
        // A zero wait only polls; a program that has ended is reaped and removed.
        return program.waitForEnd(std::chrono::milliseconds{0}).has_value();
    });
}

void CheckPaintedFile(Application& app) {
    if (app.temporaryPicturePath.empty()) return;
    std::error_code error;
    const auto written = std::filesystem::last_write_time(app.temporaryPicturePath, error);
    // Only a write time later than the one recorded counts; an unreadable time skips the merge
    // without a report.
    if (error || written <= app.temporaryPictureTime) return;
    try {
        app.document->mergeReturnedPicture(app.temporaryPicturePath);
    } catch (const ioException& failure) {
        failure.report();
        return;
    }
    // The document is marked changed only after the merge has succeeded.
    app.document->dirty = true;
    updateTitle(app);
    RefreshScene(app);
}

void DeleteTempFile(const std::string& path) {
    std::error_code error;
    // remove gives false without an error when the file is already missing, so only a real failure
    // is reported.
    if (std::filesystem::remove(path, error) || !error) return;
    ErrorBox(("Error deleting temporary file \"" + path + "\"").c_str());
}

}  // namespace orbiline
