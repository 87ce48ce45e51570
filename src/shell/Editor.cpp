/*
 * Starts the editor, runs its main loop one pass at a time and shuts it down, with window, scene,
 * IPC channel and document all held in one shared Application record. startUp must come first: it
 * opens the display, builds the window and scene, opens the channel and picks the first document,
 * telling the hooks each step it passes. Each runPass then either sends one tile of the rendered
 * view to a plug-in or waits for a plug-in request, serving window input between waits. shutDown,
 * which the destructor also runs, destroys the window and releases the channel and the document.
 */
#include "shell/Editor.h"

#include "dialogs/Settings.h"
#include "document/FileTypes.h"
#include "document/OpenSave.h"
#include "images/Images.h"
#include "images/IoException.h"
#include "platform/ResourceTemplates.h"
#include "platform/System.h"
#include "shell/Application.h"
#include "shell/CommandLine.h"
#include "shell/MainWindowProcedure.h"
#include "shell/PaintRoundTrip.h"
#include "shell/PluginRequests.h"
#include "shell/Title.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace orbiline {

namespace {

// Passed as both arguments of the new map made when neither the command line nor the default file
// yields a document.
constexpr ImageSize newMapFace{256, 256};

// One pass over the queued window input; true when the window went away meanwhile.
bool PumpMessages(Application& app) {
    app.gui->processEvents();
    // stopPosted is set by the window's destruction callback; clearing it here reports each loss
    // of the window only once.
    const bool stopped = app.stopPosted;
    app.stopPosted = false;
    return stopped;
}

void pumpAndWake(Application& app) {
    // A window lost during the pump cancels the channel's peer, just as runPass does when the loop
    // ends.
    if (PumpMessages(app)) app.channel->cancelPeer();
}

// Taken in when the plug-in has ended: drops a half-received picture, forgets ended paint
// programs, merges the painted file if it was written after handover, sets the field of view to
// {0, 0} and shows the hidden or minimised window again.
void peerEnded(Application& app) {
    DropPartialPicture(app);
    forgetEndedPaintProgram(app);
    CheckPaintedFile(app);
    app.document->setFOV({0, 0});
    app.window->showNormal();
}

// After a wait that did not get the channel: the peer's end or its cancel is taken in, the
// channel goes back to waiting for requests and true is returned; false for neither.
bool takeStatus(Application& app) {
    IpcChannel& channel = *app.channel;
    // The status sits in the shared block's request field; any other value leaves mode and status
    // untouched.
    switch (channel.block().request) {
        case statusPeerEnded:
            peerEnded(app);
            break;
        case statusCancelled:
            DropPartialPicture(app);
            // Hidden again only while a peer process is known; otherwise the window is left as it
            // is.
            if (channel.peerProcess() != nullptr) app.window->hide();
            break;
        default:
            return false;
    }
    // Both statuses return the channel to waiting for requests, and clearing the status keeps the
    // same one from being taken a second time.
    app.channelMode = Application::ChannelMode::waitForRequest;
    channel.clearStatus();
    return true;
}

// True when the loop is to end.
bool waitForRequest(Application& app) {
    if (app.channel->waitToRead()) {
        HandlePluginRequest(app);
        return false;
    }
    // The quit flag is looked at only after the channel, so a request or status already posted is
    // still served once quit has been set.
    if (takeStatus(app)) return false;
    if (app.quit) return true;
    pumpAndWake(app);
    return false;
}

// Sends one tile per pass. After the last tile, the view angles go into the block and the mode
// returns to waiting for requests; otherwise the block gets the next tile's rectangle. When the
// block cannot be written, a status is taken in or window input served instead.
void sendViewTile(Application& app) {
    IpcChannel& channel = *app.channel;
    IpcBlock& block = channel.block();
    if (channel.waitToWrite()) {
        PaintedSixImage& document = *app.document;
        const ImageSize size = document.pictureSize();
        TileRect tile = tileRect(block);
        putTile(block, tile, {document.picture(), size, 4});
        if (!nextTile(size, tile)) {
            block.viewH = document.hAngle();
            block.viewV = document.vAngle();
            app.channelMode = Application::ChannelMode::waitForRequest;
        } else {
            setTileRect(block, tile);
        }
        // The block is handed over only after the tile and either the next rectangle or the angles
        // are in it.
        channel.doneWriting();
        return;
    }
    if (!takeStatus(app)) pumpAndWake(app);
}

// Reads a set into a new document; none, after the report when asked, when it cannot be read.
std::unique_ptr<PaintedSixImage> openAtStart(platform::WindowRef owner, const std::string& fileName,
                                             bool reportFailure) {
    auto map = std::make_unique<PaintedSixImage>();
    try {
        // openSet reports failure by throwing ioException; the half-filled document is dropped
        // with its unique_ptr.
        openSet(*map, owner, -1, fileName);
        return map;
    } catch (const ioException& failure) {
        if (reportFailure) failure.report();
        return nullptr;
    }
}

// Gives the window only the icon images that loaded and have packed rows, stride equal to width ×
// 4: a 32-pixel-wide icon needs a stride of 128. An empty list is still passed.
void setWindowIcon(platform::MainWindow& window) {
    const BGRAImage large("OrbilineIcon", "TARGA32");
    const BGRAImage small("OrbilineIcon16", "TARGA32");
    std::vector<platform::IconPicture> sizes;
    for (const BGRAImage* picture : {&large, &small}) {
        if (!picture->empty() && picture->stride == picture->width * 4) {
            sizes.push_back({picture->width, picture->height, picture->pixels});
        }
    }
    window.setIcon(sizes);
}

}  // namespace

std::unique_ptr<PaintedSixImage> chooseFirstDocument(platform::WindowRef owner, int argc,
                                                     const char* const* argv) {
    std::vector<std::string> arguments;
    // With a maximum of 1 only the first plain argument is kept; NAME=VALUE tokens still change
    // the environment as a side effect.
    if (ParseCommandLine(formCommandLine(argc, argv), 1, arguments) > 0) {
        // A file the user named is the document's own, as if chosen in the Open dialog.
        if (auto map = openAtStart(owner, arguments.front(), true)) {
            // Only this path names the document after its file; the default file is opened without
            // a name.
            map->nameAfterOpenedSet(arguments.front(), bestReadType(arguments.front()));
            return map;
        }
    }
    std::string defaultFile;
    ReadSettingString("DefaultFile", defaultFile, true, true);
    // An unreadable default file is not reported: the fallback is a new map.
    if (auto map = openAtStart(owner, defaultFile, false)) return map;
    return std::make_unique<PaintedSixImage>(newMapFace, newMapFace);
}

Editor::Editor(EditorHooks hooks) : hooks_(std::move(hooks)) {}

Editor::~Editor() { shutDown(); }

// Without a hook no step can end the editor.
bool Editor::reached(std::string_view step) const { return hooks_.reached && hooks_.reached(step); }

std::optional<int> Editor::startUp(int argc, char** argv) {
    argc_ = argc;
    // The member argc_ is what the window system updates after removing its own options, and argv
    // is later read with that count.
    gui_ = platform::GuiApplication::open(argc_, argv);
    if (gui_ == nullptr) {
        std::fprintf(stderr,
                     "Orbiline needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is "
                     "set.\n");
        // No display is a failure (status 1); a missing menu, accelerator table or window below
        // ends with status 0.
        return 1;
    }
    reached("display");
    app_.gui = gui_.get();
    procedure_ = std::make_unique<MainWindowProcedure>(app_);
    // Setting quit makes the next runPass end the loop.
    procedure_->firstFrameDrawn = [this] {
        if (reached("first frame")) app_.quit = true;
    };
    const platform::MenuTemplate* menu = platform::findMenuTemplate("Orbiline");
    const platform::AcceleratorTable* accelerators = platform::findAcceleratorTable("Orbiline");
    if (menu == nullptr || accelerators == nullptr) return 0;
    app_.window = platform::createMainWindow(*procedure_, *menu, *accelerators);
    if (app_.window == nullptr) return 0;
    setWindowIcon(*app_.window);
    app_.scene = std::make_unique<Scene>(*app_.window);
    reached("window");

    // OpenIpcChannel returns a refusal text when the channel cannot be opened; it is shown and the
    // editor exits with 1.
    if (const std::optional<std::string> refusal = OpenIpcChannel(app_.channel)) {
        platform::showProgramMessage(*refusal);
        return 1;
    }
    // Lets waits on the channel serve window input, which the comment in runPass relies on.
    app_.channel->setWindowInput(&gui_->windowInput());
    reached("channel");

    // The window system has taken its own options out of argv and counted what is left.
    app_.document = chooseFirstDocument(app_.windowRef(), argc_, argv);
    reached("document");
    // The first window is sized to show a nominal view of 90° by 90° of the document.
    const ImageSize view = app_.document->calculateNominalSize({radiansOf(90), radiansOf(90)});
    app_.scene->setWindowSize(app_.scene->windowSizeForView(view, true));
    UpdateMenus(app_);
    updateTitle(app_);
    app_.window->show();
    reached("shown");
    // Set only after full success; runPass does nothing before it.
    started_ = true;
    return std::nullopt;
}

bool Editor::runPass() {
    if (!started_) return false;
    // initSceneFailed is set when the scene cannot be initialised; the loop then ends and shutDown
    // returns 1.
    if (!app_.quit && !app_.initSceneFailed) {
        if (app_.channelMode == Application::ChannelMode::sendView) {
            sendViewTile(app_);
            return true;
        }
        // waitForRequest gives true only when quit is set and nothing on the channel was pending.
        if (!waitForRequest(app_)) return true;
    }
    // The window may have gone inside the wait, which serves input itself: a plug-in waiting
    // on the editor is woken all the same.
    if (std::exchange(app_.stopPosted, false)) app_.channel->cancelPeer();
    return false;
}

int Editor::shutDown() {
    started_ = false;
    // Taken before teardown. shutDown can run twice, explicitly and from the destructor; the
    // second run finds the window destroyed and the channel and document already released.
    const int status = app_.initSceneFailed ? 1 : 0;
    if (app_.window != nullptr && !app_.window->destroyed()) app_.window->destroy();
    app_.channel.reset();
    app_.document.reset();
    return status;
}

int runEditor(int argc, char** argv, const EditorHooks& hooks) {
    Editor editor(hooks);
    // A status from startUp ends the program at once; the destructor still runs shutDown.
    if (const std::optional<int> status = editor.startUp(argc, argv)) return *status;
    while (editor.runPass()) {
    }
    return editor.shutDown();
}

}  // namespace orbiline
