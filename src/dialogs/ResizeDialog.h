#pragma once

#include "platform/UserInterface.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace orbiline {

class PaintedSixImage;

// The controls of the "RESAMPLE" template.
namespace resize_dialog {
constexpr int currentSizeId = 1072;
constexpr int currentMemoryId = 1082;
constexpr int widthEditId = 1075;
constexpr int heightEditId = 1078;
constexpr int newMemoryId = 1083;
constexpr int constrainId = 1079;
}  // namespace resize_dialog

// Bytes a resize may use; none when the system does not tell, and then no size is refused for
// want of memory.
using AvailableMemory = std::function<std::optional<std::uint64_t>()>;

inline constexpr std::string_view insufficientMemoryMessage = "Insufficient memory; size reset";
inline constexpr std::string_view resizeFailedMessage = "Not enough memory to resize the cube map";
inline constexpr std::string_view sizeTooSmallMessage =
    "The new size must be at least 1 x 1 pixels; please enter whole numbers of 1 or more.";

// The "Resize" dialog for the map's faces; on OK every face takes the new size, the view's field
// of view follows and the map counts as changed. A failure to make the faces is reported.
void ShowResizeDialog(platform::WindowRef owner, PaintedSixImage& map);
void ShowResizeDialog(platform::WindowRef owner, PaintedSixImage& map, const AvailableMemory& available);

}  // namespace orbiline
