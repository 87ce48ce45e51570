#pragma once

#include "images/ImageSize.h"
#include "platform/UserInterface.h"

#include <memory>
#include <optional>
#include <string_view>

namespace orbiline {

struct IpcBlock;
class PaintedSixImage;

// The controls of the "NEWDIALOG" template.
namespace new_map_dialog {
constexpr int emptyMapId = 1032;
constexpr int templateId = 1036;
constexpr int cancelButtonId = 1035;
constexpr int sizeEditId = 1044;
constexpr int memoryId = 1026;
}  // namespace new_map_dialog

// The "New Environment Map" dialog: an empty map of the chosen face size, or a template opened
// instead. None when the user cancels or the template cannot be opened. The block's hasImage
// becomes 1 after a new empty map and 0 after a template; a cancel leaves it.
std::unique_ptr<PaintedSixImage> ShowNewMapDialog(platform::WindowRef owner, IpcBlock& block);

// The face size the next New dialog proposes; kept for the run.
void proposeNewMapSize(ImageSize face);
ImageSize proposedNewMapSize();

// The face size typed into the New dialog ("1024 x 768", "512"): the number at the start and the
// digits at the end. None unless both lie in 32..2048.
std::optional<ImageSize> readNewMapSize(std::string_view text);

}  // namespace orbiline
