/*
 * Runs the New Environment Map dialog and then makes the map it asks for. NewMapProcedure shows
 * the proposed face size and the memory it needs. It re-reads the size edit each time that edit
 * loses the focus, and it ends the dialog on one of three buttons. The proposed size lives in
 * file-scope state shared by the procedure, readNewMapSize's callers and proposeNewMapSize, so it
 * carries from one New dialog to the next. ShowNewMapDialog stores hasImage in the shared block,
 * then builds an empty map of that size or opens a template.
 */
#include "dialogs/NewMapDialog.h"

#include "dialogs/DialogText.h"
#include "images/GLDIBImage.h"
#include "images/IoException.h"
#include "pluginlink/IpcBlock.h"
#include "platform/ResourceTemplates.h"
#include "view/PaintedSixImage.h"

#include <cstdio>
#include <string>

namespace orbiline {

namespace {

using namespace new_map_dialog;

// Both sides of a typed size must lie in smallestSide..largestSide inclusive (see sideFits).
constexpr std::int32_t smallestSide = 32;
constexpr std::int32_t largestSide = 2048;

// Starts at 512 x 512 and changes only through a size that readNewMapSize accepts or through
// proposeNewMapSize.
ImageSize newMapSize{512, 512};

class NewMapProcedure final : public platform::DialogProcedure {
public:
    // The edit is filled before ready_ is set, so the notifications that setting its text produces
    // are ignored.
    void initDialog(platform::DialogWindow& dialog) override {
        show(dialog);
        ready_ = true;
    }

    void command(platform::DialogWindow& dialog, int id, platform::ControlNotification notification) override {
        // Setting the edit's text up reports back before the dialog is ready.
        if (!ready_) return;
        if (id == sizeEditId) {
            if (notification == platform::ControlNotification::lostFocus) {
                // Text that does not parse leaves newMapSize as it was, and show then writes it
                // back. Typing "10 x 10" therefore turns the edit back into "512 x 512".
                if (const auto typed = readNewMapSize(dialog.itemText(sizeEditId))) newMapSize = *typed;
                show(dialog);
            }
            return;
        }
        if (notification != platform::ControlNotification::clicked) return;
        // Esc arrives as the cancel command, which this dialog does not have.
        if (id == emptyMapId || id == templateId || id == cancelButtonId) dialog.endDialog(id);
    }

private:
    static void show(platform::DialogWindow& dialog) {
        char size[32];
        // Two 32-bit numbers with " x " need at most 11 + 3 + 11 bytes plus the terminator, within
        // the 32 of the buffer.
        std::snprintf(size, sizeof size, "%d x %d", newMapSize.width, newMapSize.height);
        dialog.setItemText(sizeEditId, size);
        dialog.setItemText(memoryId, "x 6  =  " + megabytes(cubeMapBytes(newMapSize.width, newMapSize.height)));
    }

    bool ready_ = false;
};

// A nonzero result from openWithDialog gives no map. An ioException is reported here and not
// passed on.
std::unique_ptr<PaintedSixImage> openTemplateMap(platform::WindowRef owner) {
    auto map = std::make_unique<PaintedSixImage>();
    try {
        if (map->openWithDialog(owner, true) != 0) return nullptr;
    } catch (const ioException& failure) {
        failure.report();
        return nullptr;
    }
    return map;
}

std::unique_ptr<PaintedSixImage> emptyMap() {
    try {
        // The same size is passed for both arguments. A GLDIBImageError is shown to the user and
        // gives no map.
        return std::make_unique<PaintedSixImage>(newMapSize, newMapSize);
    } catch (const GLDIBImageError& failure) {
        platform::showProgramMessage(failure.what());
        return nullptr;
    }
}

bool sideFits(std::int32_t side) { return side >= smallestSide && side <= largestSide; }

}  // namespace

std::optional<ImageSize> readNewMapSize(std::string_view text) {
    // The width is the leading number of the whole text.
    text = editHead(text);
    const std::int32_t width = leadingNumber(text);
    // The height's digits are found by stepping back from the last character while the one
    // before it is a digit, so a single character after them still leaves them readable.
    std::size_t start = text.empty() ? 0 : text.size() - 1;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    // For "1024 x 768", start steps back from '8' over '6' and '7' and stops at the blank, so the
    // height is 768. For "512", start reaches 0, so the width and the height are both 512.
    const std::int32_t height = leadingNumber(text.substr(start));
    // Either side outside 32..2048, including a missing number, rejects the whole size.
    if (!sideFits(width) || !sideFits(height)) return std::nullopt;
    return ImageSize{width, height};
}

void proposeNewMapSize(ImageSize face) { newMapSize = face; }

ImageSize proposedNewMapSize() { return newMapSize; }

std::unique_ptr<PaintedSixImage> ShowNewMapDialog(platform::WindowRef owner, IpcBlock& block) {
    const platform::DialogTemplate* form = platform::findDialogTemplate("NEWDIALOG");
    // Without the template no dialog runs, hasImage is not touched and no map is returned.
    if (form == nullptr) return nullptr;
    NewMapProcedure procedure;
    switch (platform::userInterface().runDialog(*form, procedure, owner)) {
        case emptyMapId:
            // hasImage is stored before the map is made, so it stays 1 even when making the empty
            // map fails.
            sharedStore(block.hasImage, std::uint32_t{1});
            return emptyMap();
        case templateId:
            sharedStore(block.hasImage, std::uint32_t{0});
            return openTemplateMap(owner);
        // The cancel button and any other end value give no map and leave hasImage as it was.
        default:
            return nullptr;
    }
}

}  // namespace orbiline
