#pragma once

#include "images/ImageSize.h"
#include "platform/UserInterface.h"

#include <optional>

namespace orbiline {

// The canvas size dialog for faces of the given size, starting at the proposed canvas: the
// chosen canvas, or none when the user cancels.
std::optional<ImageSize> ChooseCanvasSize(platform::WindowRef owner, ImageSize face,
                                          ImageSize proposed);

}  // namespace orbiline
