#include "dialogs/ResizeDialog.h"

#include "view/PaintedSixImage.h"

namespace orbiline {

void ShowResizeDialog(platform::WindowRef, PaintedSixImage&) {}

}  // namespace orbiline
