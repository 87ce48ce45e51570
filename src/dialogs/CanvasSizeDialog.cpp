/*
 * Runs the canvas size dialog. ChooseCanvasSize passes the face size on to the New dialog, finds
 * the GETSIZEFOV template, and runs it with a CanvasSizeProcedure holding the face and a working
 * canvas size. The procedure fills the edits when the dialog opens. It re-reads them and refreshes
 * the memory and field-of-view texts when an edit loses focus or Recalculate is clicked, and reads
 * them once more before closing on OK. The caller receives the canvas only when runDialog returns
 * 1.
 */
#include "dialogs/CanvasSizeDialog.h"

#include "dialogs/DialogText.h"
#include "dialogs/NewMapDialog.h"
#include "platform/ResourceTemplates.h"

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

namespace orbiline {

namespace {

using namespace canvas_size;

// Sides typed outside 9 to 19999 are ignored, and the previous side is kept.
constexpr std::int32_t smallestSide = 9;
constexpr std::int32_t sideLimit = 20000;

double degreesOf(double radians) { return radians * 180.0 / std::numbers::pi; }

class CanvasSizeProcedure final : public platform::DialogProcedure {
public:
    CanvasSizeProcedure(ImageSize face, ImageSize canvas) : face_(face), canvas_(canvas) {}

    void initDialog(platform::DialogWindow& dialog) override {
        dialog.setItemText(widthId, std::to_string(canvas_.width));
        dialog.setItemText(heightId, std::to_string(canvas_.height));
        showEstimates(dialog);
    }

    // Edits are re-read only when they lose focus, so typing alone changes nothing. Every other
    // control acts only on a click.
    void command(platform::DialogWindow& dialog, int id, platform::ControlNotification notification) override {
        if (id == widthId || id == heightId) {
            if (notification == platform::ControlNotification::lostFocus) recalculate(dialog);
            return;
        }
        if (notification != platform::ControlNotification::clicked) return;
        switch (id) {
        case recalculateId: recalculate(dialog); break;
        case okButtonId:
            // Enter in an edit closes the dialog without the edit losing the focus first.
            takeEdits(dialog);
            dialog.endDialog(1);
            break;
        case cancelButtonId: dialog.endDialog(0); break;
        default: break;  // the cancel command (Esc, the close box) among them
        }
    }

    ImageSize canvas() const { return canvas_; }

private:
    static void takeSide(const platform::DialogWindow& dialog, int id, std::int32_t& side) {
        // Reads at most 19 characters in atoi style: "640x" gives 640, and text without digits
        // gives 0, which is refused.
        const std::int32_t value = leadingNumber(editHead(dialog.itemText(id)));
        if (value >= smallestSide && value < sideLimit) side = value;
    }

    void takeEdits(const platform::DialogWindow& dialog) {
        takeSide(dialog, widthId, canvas_.width);
        takeSide(dialog, heightId, canvas_.height);
    }

    void recalculate(platform::DialogWindow& dialog) {
        takeEdits(dialog);
        showEstimates(dialog);
    }

    void showEstimates(platform::DialogWindow& dialog) const {
        // For example, a 640 by 480 canvas costs 921600 bytes, shown as 0.9 MB.
        const double canvasBytes = double(canvas_.width) * double(canvas_.height) * 3;
        const double totalBytes =
            cubeMapBytes(face_.width, face_.height) + double(3.3333333f * static_cast<float>(canvasBytes));
        dialog.setItemText(canvasMemoryId, "=  " + megabytes(canvasBytes) + " canvas");
        dialog.setItemText(totalMemoryId, "Approx. " + megabytes(totalBytes) + " total memory");
        // Each angle is 2·atan(canvas side / face side): a canvas as wide as the face gives 90°,
        // and 640 over 512 gives 103°.
        const double across = degreesOf(2 * std::atan(double(canvas_.width) / double(face_.width)));
        const double down = degreesOf(2 * std::atan(double(canvas_.height) / double(face_.height)));
        dialog.setItemText(fieldOfViewId,
                           fixedDecimals(across, 0) + "\u00B0 by " + fixedDecimals(down, 0) + "\u00B0 field of view");
    }

    ImageSize face_;
    ImageSize canvas_;
};

}  // namespace

std::optional<ImageSize> ChooseCanvasSize(platform::WindowRef owner, ImageSize face, ImageSize proposed) {
    // The face size is passed on before the template lookup, so it takes effect even when the
    // template is missing or the user cancels.
    proposeNewMapSize(face);
    const platform::DialogTemplate* dialog = platform::findDialogTemplate("GETSIZEFOV");
    if (dialog == nullptr) return std::nullopt;
    CanvasSizeProcedure procedure(face, proposed);
    // Only result 1, from OK, returns a canvas; Cancel ends the dialog with 0.
    if (platform::userInterface().runDialog(*dialog, procedure, owner) != 1) return std::nullopt;
    return procedure.canvas();
}

}  // namespace orbiline
