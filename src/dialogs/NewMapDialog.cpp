#include "dialogs/NewMapDialog.h"

#include "pluginlink/IpcBlock.h"
#include "view/PaintedSixImage.h"

namespace orbiline {

std::unique_ptr<PaintedSixImage> ShowNewMapDialog(platform::WindowRef, IpcBlock&) {
    return nullptr;
}

void proposeNewMapSize(ImageSize) {}

}  // namespace orbiline
