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
    if (background_) scene_->clearWindow();
    scene_->drawScene(background_, document_, view_);
    background_ = true;
}

void SceneWindow::surfaceDestroyed() { scene_->teardown(); }

void SceneWindow::setView(ViewAngles view) {
    view_ = clampedView(view);
    if (viewChanged) viewChanged(view_);
    if (scene_ != nullptr) scene_->RefreshScene();
}

void SceneWindow::keyDown(const platform::KeyEvent& key) {
    switch (key.key) {
        case platform::keys::home:
            setView({0, 0});
            break;
        case platform::keys::left:
            setView(turnedView(view_, 10, 0));
            break;
        case platform::keys::right:
            setView(turnedView(view_, -10, 0));
            break;
        case platform::keys::up:
            setView(turnedView(view_, 0, 10));
            break;
        case platform::keys::down:
            setView(turnedView(view_, 0, -10));
            break;
        default:
            break;
    }
}

void SceneWindow::timer(int id) { scene_->timer(id); }

void SceneWindow::applicationMessage(int message) {
    if (message != Scene::redrawMessage) return;
    background_ = false;
    surface_->invalidate();
}

}  // namespace orbiline
