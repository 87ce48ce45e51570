/*
 * Implements the main window's callbacks and runs menu and accelerator commands against the shared
 * Application. Commands are looked up by id in a fixed table of plain functions; each action
 * changes the document, view angles, menus or title and then refreshes the scene. The surface
 * callbacks tie the scene's life to the window: creation initialises it, destruction tears it down
 * and sets stopPosted for the main loop, and painting draws it and fires the first-frame callback
 * once. QueryExit is the way out for both the menu and the window's close: it offers saving and
 * deletes the picture handed to a paint program.
 */
#include "shell/MainWindowProcedure.h"

#include "dialogs/Preferences.h"
#include "dialogs/ResizeDialog.h"
#include "images/IoException.h"
#include "platform/System.h"
#include "shell/Application.h"
#include "shell/ErrorReport.h"
#include "shell/HelpAndAbout.h"
#include "shell/PaintRoundTrip.h"
#include "shell/ReplaceCubeMap.h"
#include "shell/SceneInput.h"
#include "view/SceneLayout.h"

#include <array>
#include <optional>

namespace orbiline {

namespace {

using platform::MessageButtons;

// Passed to fittedViewSize as the smallest view the window must keep room for.
constexpr ImageSize smallestView{128, 128};

void newCubeMap(Application& app) {
    // View angles and menus are reset only when the map was replaced; the scene is refreshed
    // either way.
    if (ReplaceCubeMap(app, requestNewMapDialog)) {
        SetViewAngles(app, {0, 0});
        UpdateMenus(app);
    }
    RefreshScene(app);
}

void resizeCubeMap(Application& app) {
    ShowResizeDialog(app.windowRef(), *app.document);
    updateTitle(app);
    RefreshScene(app);
}

void openCubeMap(Application& app) {
    // Any answer other than 0 to the save question abandons the open.
    if (app.document->querySave(app.windowRef(), MessageButtons::yesNoCancel) != 0) return;
    auto map = std::make_unique<PaintedSixImage>();
    try {
        // The document is replaced only when the dialog returns 0, so a cancelled dialog or a read
        // error leaves the current map as it was.
        if (map->openWithDialog(app.windowRef(), false) == 0) {
            replaceDocument(app, std::move(map));
            SetViewAngles(app, {0, 0});
            UpdateMenus(app);
        }
    } catch (const ioException& failure) {
        failure.report();
    }
    RefreshScene(app);
}

// A failed Save As is offered again until it succeeds or its dialog is cancelled.
void saveAsUntilDone(Application& app) {
    while (true) {
        try {
            app.document->saveAs(app.windowRef());
            return;
        } catch (const ioException& failure) {
            failure.report();
        }
    }
}

void saveCubeMap(Application& app) {
    try {
        app.document->save(app.windowRef());
    } catch (const ioException& failure) {
        failure.report();
        // A Save that fails goes on to Save As until that succeeds or is cancelled.
        saveAsUntilDone(app);
    }
    updateTitle(app);
}

void saveCubeMapAs(Application& app) {
    saveAsUntilDone(app);
    updateTitle(app);
}

void leave(Application& app) {
    // QueryExit gives false when leaving may go ahead; destroying the window then reaches
    // surfaceDestroyed, which posts the stop for the main loop.
    if (!QueryExit(app)) app.window->destroy();
}

// The id is a template argument so that each preset is a plain function that fits the table's
// function pointer; a lambda capturing the id would not convert.
template <int commandId>
void showPreset(Application& app) {
    SetViewAngles(app, presetForCommand(commandId)->angles);
    RefreshScene(app);
}

struct Command {
    int id;
    void (*run)(Application&);
};

// command() ignores an id that has no entry here.
constexpr std::array commands{
    Command{40001, newCubeMap},
    Command{40002, openCubeMap},
    Command{40003, saveCubeMap},
    Command{40004, saveCubeMapAs},
    Command{40005, leave},
    Command{40006, showPreset<40006>},
    Command{40007, showPreset<40007>},
    Command{40008, showPreset<40008>},
    Command{40009, showPreset<40009>},
    Command{40010, showPreset<40010>},
    Command{40011, showPreset<40011>},
    Command{40012, [](Application& app) { About(app.windowRef()); }},
    Command{40013, [](Application& app) { Help(app.windowRef()); }},
    Command{40014, PaintThisView},
    Command{40016, [](Application& app) { ShowPreferences(app.windowRef()); }},
    Command{40018, resizeCubeMap},
    Command{40019, [](Application&) { toggleRuntimeDebugging(); }},
};

}  // namespace

void toggleRuntimeDebugging() {
    setRuntimeDebugging(!runtimeDebugging());
    platform::showProgramMessage(runtimeDebugging() ? "Run-time debugging ON"
                                                    : "Run-time debugging OFF");
}

bool QueryExit(Application& app) {
    // The window is brought to the front, unless it is already destroyed, before the save question
    // is asked.
    if (app.window != nullptr && !app.window->destroyed()) app.window->bringToFront();
    if (app.document != nullptr &&
        app.document->querySave(app.windowRef(), MessageButtons::yesNoCancel) != 0) {
        return true;
    }
    // The handed-over picture is deleted only once the user has agreed to leave.
    if (!app.temporaryPicturePath.empty()) {
        DeleteTempFile(app.temporaryPicturePath);
        app.temporaryPicturePath.clear();
    }
    app.quit = true;
    return false;
}

bool MainWindowProcedure::surfaceCreated(platform::SceneSurface&) {
    // On failure initSceneFailed stays set, so the main loop ends and the exit status becomes 1.
    app_.sceneReady = app_.scene->InitScene();
    if (!app_.sceneReady) {
        app_.initSceneFailed = true;
        platform::showProgramMessage("WM_CREATE: InitScene failed. Abort.");
    }
    return app_.sceneReady;
}

void MainWindowProcedure::surfaceResized(platform::PixelSize client) {
    app_.scene->Resize({client.width, client.height});
    // Each resize recomputes the minimum client size.
    keepMinimumView();
}

void MainWindowProcedure::keepMinimumView() {
    const Scene& scene = *app_.scene;
    // The minimum client size is derived from the smallest view plus the scene's margins, so the
    // window cannot shrink below that view.
    const ImageSize view = fittedViewSize(smallestView, scene.viewSizeFromClient(scene.minimumClientSize()),
                                          {1 << 20, 1 << 20}, false);
    const ImageSize client = clientSizeForView(view, scene.margins());
    app_.window->setMinimumClientSize({client.width, client.height});
}

void MainWindowProcedure::surfacePaint() {
    // background is false only after a redraw message, which draws over the old picture without
    // clearing.
    if (app_.background) app_.scene->clearWindow();
    app_.scene->drawScene(app_.background, *app_.document, app_.view);
    if (app_.background && firstFrameDrawn) {
        // Moved out and cleared before the call, so it runs once even if it causes another paint.
        const std::function<void()> drawn = std::move(firstFrameDrawn);
        firstFrameDrawn = nullptr;
        drawn();
    }
    // The next paint clears again unless another redraw message comes first.
    app_.background = true;
}

void MainWindowProcedure::surfaceDestroyed() {
    if (app_.scene != nullptr) app_.scene->teardown();
    app_.sceneReady = false;
    // Read by PumpMessages and runPass, which end the wait and cancel the peer.
    app_.stopPosted = true;
}

void MainWindowProcedure::keyDown(const platform::KeyEvent& key) {
    if (const std::optional<ViewAngles> view = viewAfterKey(app_.view, key.key)) {
        SetViewAngles(app_, *view);
        RefreshScene(app_);
    }
}

void MainWindowProcedure::mouse(const platform::MouseEvent& event) { SceneMouse(app_, event); }

void MainWindowProcedure::timer(int id) {
    // Two timer ids belong to the editor; any other goes to the scene, and only while it is ready.
    if (id == turnTimer) return RotateTick(app_, platform::tickCount());
    if (id == holdTimer) return RepeatStart(app_);
    if (app_.sceneReady) app_.scene->timer(id);
}

void MainWindowProcedure::applicationMessage(int message) {
    if (message == popupMessage) return ShowPendingPopup(app_);
    if (message != Scene::redrawMessage) return;
    app_.background = false;
    // The frame drawn for this redraw skips clearing, and the first-frame callback waits for a
    // later, clearing paint.
    app_.window->invalidate();
}

void MainWindowProcedure::command(int id) {
    for (const Command& entry : commands) {
        if (entry.id == id) {
            entry.run(app_);
            return;
        }
    }
}

// Closing the window takes the same path as the menu's leave command.
void MainWindowProcedure::closeRequested() { leave(app_); }

void MainWindowProcedure::helpRequested() { Help(app_.windowRef()); }

}  // namespace orbiline
