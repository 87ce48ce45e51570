#pragma once

#include <functional>
#include <memory>

#include "platform/SceneSurface.h"
#include "view/Scene.h"
#include "view/ViewAngles.h"

namespace orbiline {

class PaintedSixImage;

// A window that shows a cube map in the scene and turns it with the arrow keys (Home looks
// ahead): how paints, the redraw message and the scene's timer reach the scene.
class SceneWindow final : public platform::SceneSurfaceClient {
public:
    explicit SceneWindow(const PaintedSixImage& document) : document_(document) {}

    bool surfaceCreated(platform::SceneSurface& surface) override;
    void surfaceResized(platform::PixelSize client) override;
    void surfacePaint() override;
    void surfaceDestroyed() override;
    void keyDown(const platform::KeyEvent& key) override;
    void timer(int id) override;
    void applicationMessage(int message) override;

    ViewAngles view() const { return view_; }
    void setView(ViewAngles view);
    // Null until the surface exists.
    Scene* scene() { return scene_.get(); }
    // Told after every change of the view.
    std::function<void(ViewAngles)> viewChanged;

private:
    const PaintedSixImage& document_;
    platform::SceneSurface* surface_ = nullptr;
    std::unique_ptr<Scene> scene_;
    ViewAngles view_;
    // Cleared by the redraw message: the next paint draws only what is marked.
    bool background_ = true;
};

}  // namespace orbiline
