#pragma once

#include "images/ImageSize.h"
#include "platform/UserInterface.h"

#include <optional>

namespace orbiline {

// The controls of the "GETSIZEFOV" template.
namespace canvas_size {
constexpr int cancelButtonId = 1037;
constexpr int okButtonId = 1038;
constexpr int widthId = 1039;
constexpr int heightId = 1040;
constexpr int recalculateId = 1041;
constexpr int canvasMemoryId = 1042;
constexpr int fieldOfViewId = 1043;
constexpr int totalMemoryId = 1044;
}  // namespace canvas_size

// The canvas size dialog for faces of the given size, starting at the proposed canvas: the
// chosen canvas, or none when the user cancels. The face size also becomes the one the next New
// dialog proposes.
std::optional<ImageSize> ChooseCanvasSize(platform::WindowRef owner, ImageSize face,
                                          ImageSize proposed);

}  // namespace orbiline
