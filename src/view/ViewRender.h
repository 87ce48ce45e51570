#pragma once

#include "images/Images.h"
#include "view/ViewAngles.h"

namespace orbiline {

class SixImage;

// The 3D display's picture: one ray per pixel through its centre, in the faces' blue, green,
// red order and bottom-up rows.
void renderView(const SixImage& map, ViewAngles angles, FieldOfView fieldOfView, BGRImage& image);

}  // namespace orbiline
