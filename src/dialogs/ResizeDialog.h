#pragma once

#include "platform/UserInterface.h"

namespace orbiline {

class PaintedSixImage;

// The "Resize" dialog for the map's faces; on OK every face takes the new size and the view's
// field of view follows.
void ShowResizeDialog(platform::WindowRef owner, PaintedSixImage& map);

}  // namespace orbiline
