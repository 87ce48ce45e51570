#pragma once

#include "images/ImageSize.h"
#include "platform/UserInterface.h"

#include <memory>

namespace orbiline {

struct IpcBlock;
class PaintedSixImage;

// The "New Environment Map" dialog: an empty map of the chosen face size, or a template opened
// instead. None when the user cancels or the template cannot be opened. The block's hasImage
// becomes 1 after a new empty map and 0 after a template; a cancel leaves it.
std::unique_ptr<PaintedSixImage> ShowNewMapDialog(platform::WindowRef owner, IpcBlock& block);

// The face size the next New dialog proposes; kept for the run.
void proposeNewMapSize(ImageSize face);

}  // namespace orbiline
