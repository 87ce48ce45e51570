#include "dialogs/CanvasSizeDialog.h"

#include "dialogs/NewMapDialog.h"

namespace orbiline {

std::optional<ImageSize> ChooseCanvasSize(platform::WindowRef, ImageSize face, ImageSize proposed) {
    proposeNewMapSize(face);
    return proposed;
}

}  // namespace orbiline
