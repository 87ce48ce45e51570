/*
 * Runs the Resize dialog for a cube map's faces and then resamples them. ResizeProcedure shows the
 * current face size and its memory. It keeps the requested size in its public size field as the
 * edits lose focus. While Constrain is checked it derives the other side from the current
 * proportions. On OK it re-reads both edits and checks their size against the AvailableMemory
 * callback. A size that does not fit is replaced by the largest square that does, and the dialog
 * stays open. ShowResizeDialog reads the size after OK, marks the map changed, resizes every face
 * and resets the field of view.
 */
#include "dialogs/ResizeDialog.h"

#include "dialogs/DialogText.h"
#include "images/GLDIBImage.h"
#include "platform/ResourceTemplates.h"
#include "platform/System.h"
#include "view/PaintedSixImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

namespace orbiline {

namespace {

using namespace resize_dialog;

// Kept free for everything else when a size is proposed in place of one that does not fit.
constexpr std::uint64_t reservedBytes = 2097152;

std::string decimal(std::int32_t value) { return std::to_string(value); }

// other × typed ÷ base, truncated toward zero, kept within 32 bits.
std::int32_t inProportion(std::int32_t other, std::int32_t typed, std::int32_t base) {
    // A current side of zero cannot scale anything, so the other side is kept as it is.
    if (base == 0) return other;
    // Current 512 x 768 with a typed width of 1024 gives 768 × 1024 ÷ 512 = 1536. The product is
    // taken in 64 bits, so two 32-bit sides cannot overflow it.
    const std::int64_t value = std::int64_t{other} * typed / base;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The largest square that leaves the reserve free; below the reserve, the largest square that
// fits at all, and never less than 1 x 1.
std::int32_t largestSquareSide(std::uint64_t available) {
    // When less than the reserve is free, the whole amount is used.
    const std::uint64_t usable = available >= reservedBytes ? available - reservedBytes : available;
    // With reservedBytes + 180000 free, usable is 180000, 180000 / 18 = 10000 and the side is 100.
    // Fewer than 18 usable bytes give 0, which the clamp raises to 1.
    const auto side = static_cast<std::uint64_t>(std::floor(std::sqrt(static_cast<double>(usable / 18))));
    return static_cast<std::int32_t>(std::clamp<std::uint64_t>(side, 1, std::numeric_limits<std::int32_t>::max()));
}

class ResizeProcedure final : public platform::DialogProcedure {
public:
    // available_ is held by reference, so the callback must outlive the procedure.
    ResizeProcedure(ImageSize current, const AvailableMemory& available)
        : size(current), current_(current), available_(available) {}

    void initDialog(platform::DialogWindow& dialog) override { setUp(dialog); }

    void command(platform::DialogWindow& dialog, int id, platform::ControlNotification notification) override {
        if (id == widthEditId || id == heightEditId) {
            // busy_ ignores the lost focus that edited causes itself while it writes the other
            // edit.
            if (notification == platform::ControlNotification::lostFocus && !busy_) edited(dialog, id);
            return;
        }
        if (notification != platform::ControlNotification::clicked) return;
        if (id == platform::okId) confirm(dialog);
        if (id == platform::cancelId) dialog.endDialog(platform::cancelId);
    }

    // Starts at the current face size and is read by ShowResizeDialog once the dialog ends with
    // OK.
    ImageSize size;

private:
    void setUp(platform::DialogWindow& dialog) {
        char text[64];
        // setUp runs again after a memory reset. It rewrites every field and checks Constrain
        // again.
        std::snprintf(text, sizeof text, "%d x %d x 6  =", current_.width, current_.height);
        dialog.setItemText(currentSizeId, text);
        dialog.setItemText(currentMemoryId, megabytes(cubeMapBytes(current_.width, current_.height)));
        showNewMemory(dialog);
        dialog.setItemText(widthEditId, decimal(size.width));
        dialog.setItemText(heightEditId, decimal(size.height));
        dialog.setChecked(constrainId, true);
    }

    void showNewMemory(platform::DialogWindow& dialog) {
        dialog.setItemText(newMemoryId, megabytes(cubeMapBytes(size.width, size.height)));
    }

    // Writing the other edit may make this one lose the focus again; the flag keeps that out.
    void edited(platform::DialogWindow& dialog, int id) {
        busy_ = true;
        // The typed value is not checked here. A zero or negative side is caught only by confirm.
        const std::int32_t typed = leadingNumber(editHead(dialog.itemText(id)));
        const bool constrained = dialog.isChecked(constrainId);
        if (id == widthEditId) {
            size.width = typed;
            if (constrained) {
                // Current 512 x 256 with a width of 1024 typed gives a height of 256 × 1024 ÷ 512
                // = 512.
                size.height = inProportion(current_.height, typed, current_.width);
                dialog.setItemText(heightEditId, decimal(size.height));
            }
        } else {
            size.height = typed;
            if (constrained) {
                size.width = inProportion(current_.width, typed, current_.height);
                dialog.setItemText(widthEditId, decimal(size.width));
            }
        }
        showNewMemory(dialog);
        busy_ = false;
    }

    void confirm(platform::DialogWindow& dialog) {
        // Both edits are read again, so the result matches their text even if an edit never
        // reported losing the focus.
        size = {leadingNumber(editHead(dialog.itemText(widthEditId))),
                leadingNumber(editHead(dialog.itemText(heightEditId)))};
        // The faces cannot be resampled to nothing.
        if (size.width < 1 || size.height < 1) {
            platform::showProgramMessage(std::string(sizeTooSmallMessage));
            return;
        }
        // An empty callback, or one that returns none, accepts any size.
        const std::optional<std::uint64_t> available = available_ ? available_() : std::nullopt;
        // The size fits when the free bytes are at least cubeMapBytes, compared as double.
        if (!available || static_cast<double>(*available) >= cubeMapBytes(size.width, size.height)) {
            dialog.endDialog(platform::okId);
            return;
        }
        // A size that does not fit is replaced by the largest square that does. setUp puts it into
        // the edits, and the dialog stays open for another OK.
        const std::int32_t side = largestSquareSide(*available);
        size = {side, side};
        setUp(dialog);
        platform::showProgramMessage(std::string(insufficientMemoryMessage));
    }

    ImageSize current_;
    const AvailableMemory& available_;
    bool busy_ = false;
};

}  // namespace

void ShowResizeDialog(platform::WindowRef owner, PaintedSixImage& map) {
    // Uses the platform's own report of free memory.
    ShowResizeDialog(owner, map, platform::availableMemoryBytes);
}

void ShowResizeDialog(platform::WindowRef owner, PaintedSixImage& map, const AvailableMemory& available) {
    const platform::DialogTemplate* form = platform::findDialogTemplate("RESAMPLE");
    const BGRImage* first = map.face(0);
    // Without the template or a first face, the map is left alone.
    if (form == nullptr || first == nullptr) return;
    // Face 0's size is taken as the current size of every face.
    ResizeProcedure procedure(first->size(), available);
    // Anything other than OK leaves the map unchanged.
    if (platform::userInterface().runDialog(*form, procedure, owner) != platform::okId) return;

    const platform::WaitCursor waitCursor;
    // Faces made before a failure keep the new size, so the map changes even then.
    if (std::any_of(map.faces.begin(), map.faces.end(),
                    [&](const auto& face) { return face == nullptr || face->size() != procedure.size; }))
        map.dirty = true;
    // Failures are shown to the user and not passed on, so the field of view below is still set.
    try {
        map.resizeFaces(procedure.size);
    } catch (const GLDIBImageError& failure) {
        platform::showProgramMessage(failure.what());
    } catch (const std::bad_alloc&) {
        platform::showProgramMessage(std::string(resizeFailedMessage));
    }
    // The field of view is computed from the map's picture size after the resize, even after a
    // failed resize.
    map.setFOV(map.calculateNominalFOV(map.pictureSize()));
}

}  // namespace orbiline
