#pragma once

#include <cstdint>
#include <vector>

#include "images/Images.h"
#include "platform/PixelFormat.h"
#include "platform/SceneSurface.h"
#include "view/ViewAngles.h"
#include "widgets/Widget.h"

namespace orbiline {

// The strips around the 3D view, derived from the sizes of the buttons in them.
struct SceneMargins {
    static constexpr std::int32_t left = 30;
    std::int32_t bottom = 7;  // arrow-left height + 7
    std::int32_t right = 7;   // arrow-up width + 7
    std::int32_t top = 13;    // 7 + File height + 6
};

SceneMargins sceneMargins(ImageSize fileButton, ImageSize arrowLeft, ImageSize arrowUp);

// The 3D view's size for a client area, and the client area around a view.
ImageSize viewSizeForClient(ImageSize client, const SceneMargins& margins);
ImageSize clientSizeForView(ImageSize view, const SceneMargins& margins);

// The half-resolution picture drawn while dragging: ((w + 1) / 2) × ((h + 1) / 2).
ImageSize halfImageSize(ImageSize view);
// Spreads the half-resolution picture at the start of the view's memory over the whole view,
// each of its pixels becoming 2 × 2; the two pictures share one block of memory.
void doubleHalfImage(BGRImage& view, const BGRImage& half);

// The compass: the heading brought into ±180° over −180°, the pitch over 90° (positive is
// turned right, and up).
struct CompassTicks {
    float horizontal = 0;
    float vertical = 0;
};
CompassTicks compassTicks(ViewAngles view);

// The view size nearest to the requested one between the smallest and largest views; with
// keepAspect and an aspect ratio those limits allow, both sides by one factor.
ImageSize fittedViewSize(ImageSize requested, ImageSize smallest, ImageSize largest,
                         bool keepAspect);

// A rectangle at a bottom-left position in window coordinates, as the window measures it (top
// down).
platform::WindowRect windowRectangle(WidgetPoint position, ImageSize size,
                                     std::int32_t clientHeight);

// Where the arrow buttons go: a row under the view centred on it, and a column right of it.
struct ArrowSizes {
    ImageSize left, frontBack, right, down, upHalfDown, up;
};
struct ArrowPositions {
    WidgetPoint left, frontBack, right, down, upHalfDown, up;
};
ArrowPositions arrowPositions(ImageSize client, ImageSize view, const SceneMargins& margins,
                              const ArrowSizes& sizes);

// A logical palette for a colour-index display of the given format: 2^colour bits entries,
// with the system's own colours put in their usual places.
struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};
std::vector<PaletteEntry> buildPalette(const platform::PixelFormatDescriptor& format);

}  // namespace orbiline
