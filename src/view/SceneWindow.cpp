/*
 * Connects the platform surface's callbacks to a Scene. surfaceCreated builds the Scene over the
 * surface, and it must come before any resize, paint, timer or destroy call, because those use
 * scene_ without a check. Each paint draws the document at the current view. Arrow and Home keys
 * go through setView, which clamps the view and reports it.
 */
#include "view/SceneWindow.h"

#include "view/PaintedSixImage.h"

namespace orbiline {

bool SceneWindow::surfaceCreated(platform::SceneSurface& surface) {
    surface_ = &surface;
    scene_ = std::make_unique<Scene>(surface);
    return scene_->InitScene();
}

void SceneWindow::surfaceResized(platform::PixelSize client) {
    scene_->Resize({client.width, client.height});
}

void SceneWindow::surfacePaint() {
    // After the redraw message, this paint skips the clear and draws over what is already shown.
    // The flag is then set again, so later paints clear first.
    if (background_) scene_->clearWindow();
    scene_->drawScene(background_, document_, view_);
    background_ = true;
}

void SceneWindow::surfaceDestroyed() { scene_->teardown(); }

void SceneWindow::setView(ViewAngles view) {
    view_ = clampedView(view);
    if (viewChanged) viewChanged(view_);
    // setView can run before the surface exists, so the scene is refreshed only once it has been
    // built.
    if (scene_ != nullptr) scene_->RefreshScene();
}

void SceneWindow::keyDown(const platform::KeyEvent& key) {
    if (const std::optional<ViewAngles> view = viewAfterKey(view_, key.key)) setView(*view);
}

void SceneWindow::timer(int id) { scene_->timer(id); }

void SceneWindow::applicationMessage(int message) {
    if (message != Scene::redrawMessage) return;
    background_ = false;
    surface_->invalidate();
}

}  // namespace orbiline
