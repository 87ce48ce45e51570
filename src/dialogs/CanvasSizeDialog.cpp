#include "dialogs/CanvasSizeDialog.h"

#include "dialogs/NewMapDialog.h"
#include "platform/ResourceTemplates.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

namespace orbiline {

namespace {

using namespace canvas_size;

constexpr double megabyte = 1048576.0;
constexpr std::size_t editCharacters = 19;
constexpr std::int32_t smallestSide = 9;
constexpr std::int32_t sideLimit = 20000;

// Printed the same whatever locale the window system has set.
std::string fixed(double value, int decimals) {
    std::array<char, 64> text{};
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(text.data(), end) : std::string("?");
}

double degreesOf(double radians) { return radians * 180.0 / std::numbers::pi; }

// The decimal number at the start of the edit (blanks and a sign before it allowed); none when
// there is none or it does not fit.
std::optional<long> numberInEdit(const std::string& text) {
    std::string_view head = std::string_view(text).substr(0, std::min(text.size(), editCharacters));
    while (!head.empty() && (head.front() == ' ' || head.front() == '\t')) head.remove_prefix(1);
    if (!head.empty() && head.front() == '+') head.remove_prefix(1);
    long value = 0;
    const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), value);
    if (error != std::errc() || end == head.data()) return std::nullopt;
    return value;
}

class CanvasSizeProcedure final : public platform::DialogProcedure {
public:
    CanvasSizeProcedure(ImageSize face, ImageSize canvas) : face_(face), canvas_(canvas) {}

    void initDialog(platform::DialogWindow& dialog) override {
        dialog.setItemText(widthId, std::to_string(canvas_.width));
        dialog.setItemText(heightId, std::to_string(canvas_.height));
        showEstimates(dialog);
    }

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
        const std::optional<long> value = numberInEdit(dialog.itemText(id));
        if (value && *value >= smallestSide && *value < sideLimit) side = static_cast<std::int32_t>(*value);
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
        const double canvasBytes = double(canvas_.width) * double(canvas_.height) * 3;
        const double mapBytes = double(face_.width) * double(face_.height) * 18;
        const double totalBytes = mapBytes + double(3.3333333f * static_cast<float>(canvasBytes));
        dialog.setItemText(canvasMemoryId, "=  " + fixed(canvasBytes / megabyte, 1) + " MB canvas");
        dialog.setItemText(totalMemoryId, "Approx. " + fixed(totalBytes / megabyte, 1) + " MB total memory");
        const double across = degreesOf(2 * std::atan(double(canvas_.width) / double(face_.width)));
        const double down = degreesOf(2 * std::atan(double(canvas_.height) / double(face_.height)));
        dialog.setItemText(fieldOfViewId,
                           fixed(across, 0) + "\u00B0 by " + fixed(down, 0) + "\u00B0 field of view");
    }

    ImageSize face_;
    ImageSize canvas_;
};

}  // namespace

std::optional<ImageSize> ChooseCanvasSize(platform::WindowRef owner, ImageSize face, ImageSize proposed) {
    proposeNewMapSize(face);
    const platform::DialogTemplate* dialog = platform::findDialogTemplate("GETSIZEFOV");
    if (dialog == nullptr) return std::nullopt;
    CanvasSizeProcedure procedure(face, proposed);
    if (platform::userInterface().runDialog(*dialog, procedure, owner) != 1) return std::nullopt;
    return procedure.canvas();
}

}  // namespace orbiline
