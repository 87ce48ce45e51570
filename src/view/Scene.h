#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "images/Images.h"
#include "platform/SceneSurface.h"
#include "view/SceneLayout.h"
#include "view/ViewAngles.h"
#include "widgets/Widget.h"
#include "widgets/WidgetList.h"

namespace orbiline {

class PaintedSixImage;

// The 3D window: a tiled background, the button bar, the arrow buttons, and the ray-cast view of
// the cube map with its compass, all drawn as pixels into the window's OpenGL surface.
class Scene {
public:
    // Posted by RefreshScene and RedrawWidget: the next paint draws only what is marked.
    static constexpr int redrawMessage = 0x8001;
    // The one-shot timer that renders the view once a burst of size changes is over.
    static constexpr int reRenderTimer = 2;
    static constexpr int reRenderDelay = 750;

    explicit Scene(platform::SceneSurface& surface);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Checks the window's pixel format, sets the context up and creates the widgets. False, after
    // telling the user, when the window cannot be drawn as the scene needs.
    bool InitScene();
    // On every size change of the client area.
    void Resize(ImageSize client);
    // Timer ids other than the scene's own are ignored.
    void timer(int id);
    // Draws the widgets (all when full, else the marked ones), ray-casting the view first when
    // full or when it is marked. Draws nothing while the deferred re-render is pending.
    void drawScene(bool full, const PaintedSixImage& document, ViewAngles view);
    // Tiles the background over the whole window but for the tiles that a view of the current
    // size covers whole: a full drawScene must follow.
    void clearWindow();
    // Marks the view and the compass and asks for a paint of only what is marked.
    void RefreshScene();
    // The same for one widget.
    void RedrawWidget(Widget& widget);
    // The window size that shows a view of about the requested size within the screen's limits.
    ImageSize windowSizeForView(ImageSize view, bool keepAspect);
    // Changes the window's size, keeping its position, unless it has that size already.
    void setWindowSize(ImageSize size);
    // Frees the pictures and widgets; the scene can be initialised again afterwards.
    void teardown();

    ImageSize viewSizeFromClient(ImageSize client) const {
        return viewSizeForClient(client, margins_);
    }
    platform::WindowRect viewRectangle(WidgetPoint position, ImageSize size) const {
        return windowRectangle(position, size, client_.height);
    }

    void setHalfResolution(bool on) { halfResolution_ = on; }
    bool halfResolution() const { return halfResolution_; }
    bool reRenderPending() const { return reRenderPending_; }
    ImageSize clientSize() const { return client_; }
    ImageSize viewSize() const { return viewSizeFromClient(client_); }
    ImageSize minimumClientSize() const { return minimumClient_; }
    const SceneMargins& margins() const { return margins_; }
    const BGRImage* viewImage() const { return viewImage_.get(); }
    // Runs once after the next draw of the scene: how a context menu asked for while handling
    // the mouse gets shown.
    void afterNextDraw(std::function<void()> action) { afterDraw_ = std::move(action); }

    // The widgets, for the window's mouse handling; null before InitScene.
    struct Widgets {
        std::unique_ptr<BevelWidget> outerBevel;
        std::unique_ptr<PushButton> file, paint, help;
        std::unique_ptr<PushButton> arrowLeft, arrowRight, arrowFrontBack;
        std::unique_ptr<PushButton> arrowUp, arrowUpHalfDown, arrowDown;
        std::unique_ptr<PushButton> logo;
        std::unique_ptr<BevelWidget> viewBevel;
        std::unique_ptr<ImageWidget> view;
        std::unique_ptr<TickWidget> compass;
    };
    const Widgets& widgets() const { return widgets_; }
    WidgetList& widgetList() { return list_; }

private:
    struct CoveredArea {
        std::int32_t x, y, width, height;
    };
    std::optional<CoveredArea> coveredByView() const;
    void createWidgets();
    void layout();
    void showDebuggingBox();

    platform::SceneSurface& surface_;
    ImageSize client_;
    ImageSize minimumClient_{30, 30};
    ImageSize maximumClient_;
    SceneMargins margins_;
    Widgets widgets_;
    WidgetList list_;
    std::unique_ptr<RawImage> background_;
    std::unique_ptr<RawImage> viewImage_;
    std::unique_ptr<RawImage> halfImage_;
    std::vector<PaletteEntry> palette_;
    bool halfResolution_ = false;
    bool reRenderPending_ = false;
    bool rendererFetched_ = false;
    bool debuggingBoxShown_ = false;
    std::string vendor_, version_, renderer_;
    std::function<void()> afterDraw_;
};

}  // namespace orbiline
