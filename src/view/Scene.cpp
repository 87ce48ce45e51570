/*
 * Scene owns the OpenGL window's widgets and the view pictures and draws them as pixels. InitScene
 * picks the pixel format and creates the widgets once. Resize stores the client size, lays the
 * widgets out and arms a one-shot timer; until that timer fires, drawScene draws nothing, so a
 * burst of resizes ray-casts the view only once. drawScene renders the cube-map view into
 * viewImage_, or into halfImage_ (which shares its memory) and then doubles it, before the widget
 * list draws. RefreshScene and RedrawWidget mark widgets dirty and invalidate only their
 * rectangles.
 */
#include "view/Scene.h"

#include <GL/gl.h>

#include <initializer_list>
#include <optional>
#include <utility>

#include "images/PixelFormatChoice.h"
#include "platform/UserInterface.h"
#include "shell/ErrorReport.h"
#include "view/GLErrors.h"
#include "view/PaintedSixImage.h"
#include "view/ViewRender.h"

namespace orbiline {

namespace {

using platform::PixelFormatDescriptor;

// Step of the grid clearWindow tiles the background over; a tile is skipped only when its whole
// 64×64 square lies inside the view.
constexpr std::int32_t backgroundTile = 64;
// The first two lines (vendor, version and renderer) are always kept; an error line that would
// push the text past this length is dropped.
constexpr std::size_t debuggingTextLimit = 1023;

ImageSize imageSize(platform::PixelSize size) { return {size.width, size.height}; }
platform::PixelSize pixelSize(ImageSize size) { return {size.width, size.height}; }

PixelFormatDescriptor windowFormat() {
    PixelFormatDescriptor wanted;
    wanted.flags = PixelFormatDescriptor::doubleBuffer | PixelFormatDescriptor::drawToWindow |
                   PixelFormatDescriptor::supportOpenGL | PixelFormatDescriptor::genericFormat |
                   PixelFormatDescriptor::swapCopy;
    wanted.pixelType = PixelFormatDescriptor::typeRgba;
    wanted.colorBits = 24;
    return wanted;
}

// A null string from glGetString becomes an empty string.
std::string glText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

std::unique_ptr<PushButton> button(WidgetPoint at, const char* name) {
    return std::make_unique<PushButton>(at, "TARGA32", name);
}

}  // namespace

Scene::Scene(platform::SceneSurface& surface) : surface_(surface) {}

Scene::~Scene() { teardown(); }

// choosePixelFormat returns a 1-based index into the offered formats, with 0 meaning no match,
// hence the index - 1 below. A palette is built only for colour-index formats or when the surface
// itself asks for one. Widgets are created only when outerBevel is null, so calling InitScene
// again after teardown rebuilds them without duplicating them.
bool Scene::InitScene() {
    const std::vector<PixelFormatDescriptor> offered = surface_.offeredFormats();
    const int index = choosePixelFormat(offered, windowFormat());
    if (index == 0) {
        platform::showProgramMessage(
            "Internal error: initializing OpenGL graphics library (ChoosePixelFormat)");
        return false;
    }
    surface_.makeCurrent();
    const PixelFormatDescriptor& format = offered[static_cast<std::size_t>(index - 1)];
    if ((format.flags & PixelFormatDescriptor::needsPalette) != 0 || surface_.needsPalette()) {
        palette_ = buildPalette(format);
    }
    glDisable(GL_DITHER);
    if (widgets_.outerBevel == nullptr) createWidgets();
    return true;
}

// minimumClient_ grows from 30×30 by the heights of the File button and the left arrow, and by the
// widths of the three strip buttons and of the logo with its margin. windowSizeForView derives the
// smallest allowed view from it.
void Scene::createWidgets() {
    maximumClient_ = imageSize(surface_.maximumClientSize());
    minimumClient_ = {30, 30};
    Widgets& w = widgets_;
    w.outerBevel =
        std::make_unique<BevelWidget>(WidgetPoint{0, 0}, ImageSize{0, 0}, ImageSize{3, 3}, false);
    w.file = button({SceneMargins::left, 0}, "BUTTON_FILE");
    const ImageSize file = w.file->size();
    const WidgetPoint strip{SceneMargins::left, -(file.height + 7)};
    w.file->setPosition(strip);
    minimumClient_.height += file.height;
    w.paint = button({strip.x + file.width, strip.y}, "BUTTON_PAINT");
    w.help = button({w.paint->position().x + w.paint->size().width, strip.y}, "BUTTON_HELP");
    minimumClient_.width += file.width + w.paint->size().width + w.help->size().width;

    // The arrows are placed by the layout at every resize.
    const WidgetPoint parked = w.help->position();
    w.arrowLeft = button(parked, "BUTTON_ARROWLEFT");
    minimumClient_.height += w.arrowLeft->size().height;
    w.arrowRight = button(parked, "BUTTON_ARROWRIGHT");
    w.arrowFrontBack = button(parked, "BUTTON_ARROWFLBR");
    w.arrowUp = button(parked, "BUTTON_ARROWUP");
    w.arrowUpHalfDown = button(parked, "BUTTON_ARROWUHD");
    w.arrowDown = button(parked, "BUTTON_ARROWDOWN");
    // The margins need the File, left-arrow and up-arrow sizes, so they are computed only after
    // those buttons exist. The logo, view bevel, view and compass below are placed from the
    // margins.
    margins_ = sceneMargins(file, w.arrowLeft->size(), w.arrowUp->size());

    w.logo = button({0, strip.y}, "BUTTON_LOGO");
    // The logo's width is known only once it exists, so it is created at x 0 and then moved to a
    // negative x of its width plus the right margin.
    w.logo->setPosition({-(w.logo->size().width + margins_.right), strip.y});
    minimumClient_.width += w.logo->size().width + margins_.right;

    constexpr ImageSize viewBorder{2, 2};
    // Starts one border width left of and below the view so that it frames the view; layout later
    // sizes it to the view plus twice the border.
    w.viewBevel = std::make_unique<BevelWidget>(
        WidgetPoint{SceneMargins::left - viewBorder.width, margins_.bottom - viewBorder.height},
        ImageSize{0, 0}, viewBorder, true);
    w.view = std::make_unique<ImageWidget>(WidgetPoint{SceneMargins::left, margins_.bottom});
    w.compass = std::make_unique<TickWidget>(WidgetPoint{SceneMargins::left, margins_.bottom},
                                             ImageSize{0, 0});

    // The list holds plain pointers to all fourteen widgets while widgets_ owns them, which is why
    // teardown clears the list before releasing the widgets.
    for (Widget* widget : std::initializer_list<Widget*>{
             w.outerBevel.get(), w.file.get(), w.paint.get(), w.help.get(), w.arrowLeft.get(),
             w.arrowRight.get(), w.arrowFrontBack.get(), w.arrowUp.get(), w.arrowUpHalfDown.get(),
             w.arrowDown.get(), w.logo.get(), w.viewBevel.get(), w.view.get(), w.compass.get()}) {
        list_.add(widget);
    }
    background_ = std::make_unique<RawImage>("BACKGROUND", "BITMAP24");
}

// The context is set up for the new size only if makeCurrent succeeds, and layout runs only once
// widgets exist. A running re-render timer is killed before it is set again, so the view is
// ray-cast reRenderDelay after the last of several quick resizes, not after each one.
void Scene::Resize(ImageSize client) {
    client_ = client;
    if (surface_.makeCurrent()) setWindowCoordinates(client);
    if (widgets_.outerBevel != nullptr) layout();

    if (reRenderPending_) surface_.killTimer(reRenderTimer);
    reRenderPending_ = true;
    surface_.setTimer(reRenderTimer, reRenderDelay);
}

void Scene::layout() {
    Widgets& w = widgets_;
    const ImageSize view = viewSize();
    w.outerBevel->setSize(client_);
    w.view->setSize(view);
    w.compass->setSize(view);
    const ImageSize border = w.viewBevel->bevelSize();
    w.viewBevel->setSize({view.width + 2 * border.width, view.height + 2 * border.height});
    const ArrowPositions at =
        arrowPositions(client_, view, margins_,
                       {w.arrowLeft->size(), w.arrowFrontBack->size(), w.arrowRight->size(),
                        w.arrowDown->size(), w.arrowUpHalfDown->size(), w.arrowUp->size()});
    w.arrowLeft->setPosition(at.left);
    w.arrowFrontBack->setPosition(at.frontBack);
    w.arrowRight->setPosition(at.right);
    w.arrowDown->setPosition(at.down);
    w.arrowUpHalfDown->setPosition(at.upHalfDown);
    w.arrowUp->setPosition(at.up);
}

// Clears the pending flag before invalidating, so the paint that follows is one drawScene no
// longer skips.
void Scene::timer(int id) {
    if (id != reRenderTimer) return;
    surface_.killTimer(reRenderTimer);
    reRenderPending_ = false;
    surface_.invalidate();
}

// The view and half pictures are recreated only when the view size changes. halfImage_ is released
// first because it borrows the pixels of the viewImage_ being replaced. The field of view is the
// document's own when set, otherwise the nominal one for this view size.
void Scene::drawScene(bool full, const PaintedSixImage& document, ViewAngles view) {
    if (reRenderPending_ || widgets_.outerBevel == nullptr) return;
    const ImageSize size = viewSize();
    // A client area smaller than the frame around the view has no view to draw.
    if (size.width >= 1 && size.height >= 1) {
        const FieldOfView fieldOfView =
            document.getFOV().isSet() ? document.getFOV() : document.calculateNominalFOV(size);
        if (viewImage_ == nullptr || viewImage_->size() != size) {
            halfImage_.reset();
            viewImage_ = std::make_unique<RawImage>(size);
            halfImage_ = std::make_unique<RawImage>(halfImageSize(size), viewImage_->pixels);
            widgets_.view->setImage(viewImage_.get());
        }
        // Ray-casting happens only on a full draw or when the view was marked dirty, as
        // RefreshScene does; otherwise the last picture is reused. At half resolution a 401×201
        // view is rendered at 201×101 and spread back over the full picture.
        if (full || widgets_.view->isDirty()) {
            if (halfResolution_) {
                renderView(document, view, fieldOfView, *halfImage_);
                doubleHalfImage(*viewImage_, *halfImage_);
            } else {
                renderView(document, view, fieldOfView, *viewImage_);
            }
            const CompassTicks ticks = compassTicks(view);
            widgets_.compass->setTicks(ticks.horizontal, ticks.vertical);
        }
    } else {
        // With no room for a view, the pictures are dropped and the view widget shows nothing, so
        // coveredByView reports no covered area.
        widgets_.view->setImage(nullptr);
        halfImage_.reset();
        viewImage_.reset();
    }
    surface_.makeCurrent();
    list_.drawAll(full, client_, full);
    if (runtimeDebugging()) showDebuggingBox();
    // The action is taken out and cleared before it runs, so it fires once. An action that calls
    // afterNextDraw itself schedules the new action for the following draw.
    if (afterDraw_) std::exchange(afterDraw_, nullptr)();
}

// The renderer strings are read once and cached. Every pending GL error is drained from
// glGetError. The box is shown the first time, and afterwards only when an error was found.
void Scene::showDebuggingBox() {
    if (!rendererFetched_) {
        vendor_ = glText(GL_VENDOR);
        version_ = glText(GL_VERSION);
        renderer_ = glText(GL_RENDERER);
        rendererFetched_ = true;
    }
    std::string text = "Window: " + vendor_ + " " + version_ + "\n (" + renderer_ + ")\n";
    bool errorFound = false;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        errorFound = true;
        const std::string line = std::string(glErrorText(error)) + "\n";
        if (text.size() + line.size() <= debuggingTextLimit) text += line;
    }
    if (errorFound || !debuggingBoxShown_) {
        debuggingBoxShown_ = true;
        platform::userInterface().showMessage({nullptr, "OpenGL version", text,
                                               platform::MessageButtons::ok,
                                               platform::MessageIcon::none});
    }
}

// Nothing is drawn if the background picture did not load. Each tile draws the whole background
// picture at its raster position, stepping from the viewport's lower-left corner. For example,
// with the view at (30, 40) sized 300×200, the tile at (64, 64) is skipped (128 ≤ 330 and 128 ≤
// 240), while the tile at (0, 64) is drawn.
void Scene::clearWindow() {
    if (background_ == nullptr || background_->pixels == nullptr) return;
    surface_.makeCurrent();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLint right = viewport[0] + viewport[2], top = viewport[1] + viewport[3];
    // Tiles that the opaque view will cover whole are not worth their pixels: on a software
    // renderer they are most of the redraw.
    const auto covered = coveredByView();
    const auto hidden = [&](GLint x, GLint y) {
        return covered && x >= covered->x && y >= covered->y &&
               x + backgroundTile <= covered->x + covered->width &&
               y + backgroundTile <= covered->y + covered->height;
    };
    for (GLint y = viewport[1]; y < top; y += backgroundTile) {
        for (GLint x = viewport[0]; x < right; x += backgroundTile) {
            if (hidden(x, y)) continue;
            glRasterPos2i(x, y);
            glDrawPixels(background_->width, background_->height, GL_BGR, GL_UNSIGNED_BYTE,
                         background_->pixels);
        }
    }
    reportGLErrors("GL Error (clearWindow)");
}

std::optional<Scene::CoveredArea> Scene::coveredByView() const {
    // The next full draw covers the view's rectangle only when it will draw a view of this size.
    if (reRenderPending_ || viewImage_ == nullptr || viewImage_->size() != viewSize()) {
        return std::nullopt;
    }
    // The covered area is the view widget's window position with the picture's width and height.
    const WidgetPoint at = widgets_.view->windowPosition(client_);
    return CoveredArea{at.x, at.y, viewImage_->width, viewImage_->height};
}

// Returns before InitScene. Marking the view and the compass dirty makes drawScene ray-cast again;
// only the view's rectangle, in top-down window coordinates, is invalidated.
void Scene::RefreshScene() {
    if (widgets_.view == nullptr) return;
    widgets_.view->setDirty(true);
    widgets_.compass->setDirty(true);
    surface_.postApplicationMessage(redrawMessage);
    surface_.invalidate(
        viewRectangle(widgets_.view->windowPosition(client_), widgets_.view->size()));
}

void Scene::RedrawWidget(Widget& widget) {
    widget.setDirty(true);
    surface_.postApplicationMessage(redrawMessage);
    surface_.invalidate(viewRectangle(widget.windowPosition(client_), widget.size()));
}

// Creates the widgets if needed, because the margins and the client limits come from their sizes.
// The fitted view becomes a client size, then a window size by adding the frame (window minus
// client size). For example, a 600×400 client in a window 16 wider and 39 taller asks for 616×439.
ImageSize Scene::windowSizeForView(ImageSize view, bool keepAspect) {
    if (widgets_.outerBevel == nullptr) createWidgets();
    const ImageSize fitted = fittedViewSize(view, viewSizeFromClient(minimumClient_),
                                            viewSizeFromClient(maximumClient_), keepAspect);
    const ImageSize client = clientSizeForView(fitted, margins_);
    const platform::PixelSize window = surface_.windowSize(), current = surface_.clientSize();
    return {client.width + window.width - current.width,
            client.height + window.height - current.height};
}

void Scene::setWindowSize(ImageSize size) {
    // An equal size makes no window call.
    if (surface_.windowSize() == pixelSize(size)) return;
    surface_.setWindowSize(pixelSize(size));
}

// halfImage_ is dropped before viewImage_, whose pixels it borrows, and the list is emptied before
// the widgets it points to are destroyed. Resetting widgets_ leaves outerBevel null, which
// InitScene and windowSizeForView check in order to recreate the widgets.
void Scene::teardown() {
    if (widgets_.view != nullptr) widgets_.view->setImage(nullptr);
    halfImage_.reset();
    viewImage_.reset();
    list_.clear();
    widgets_ = Widgets{};
    background_.reset();
}

}  // namespace orbiline
