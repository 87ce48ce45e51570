#include "dialogs/NewMapDialog.h"

#include "pluginlink/IpcBlock.h"
#include "view/PaintedSixImage.h"

namespace orbiline {

std::unique_ptr<PaintedSixImage> ShowNewMapDialog(platform::WindowRef, IpcBlock&) {
    return nullptr;
}

std::optional<ImageSize> ChooseCanvasSize(platform::WindowRef, ImageSize, ImageSize proposed) {
    return proposed;
}

}  // namespace orbiline
