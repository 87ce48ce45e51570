/*
 * Runs the modal dialog that edits the PCX colormap, the dithering amount and the resize choice,
 * backed by the stored settings. When the dialog opens, the procedure fills the controls from
 * storedPcxOptions. A colormap that is chosen or reset is written to the settings at once, while
 * the amount and resize are written only on OK. The trackbar and the numeric edit mirror each
 * other: a change to either updates the other only when their values differ, and an edit holding
 * no valid amount is put back to the trackbar's position.
 */
#include "pcx/PcxOptionsDialog.h"

#include "dialogs/Settings.h"
#include "pcx/Colormap.h"
#include "platform/ResourceTemplates.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string>

namespace orbiline {

namespace {

using namespace pcx_options;

// Both controls keep the amount in 0..255.
constexpr int largestAmount = 255;
// Only the first 7 characters are parsed, which keeps any number read within a long.
constexpr std::size_t amountDigits = 7;

std::string colormapDisplayName(const std::string& colormap) {
    // An empty setting stands for the built-in palette.
    if (colormap.empty()) return "QuakeII Palette";
    // Only '/' counts as a separator; a path without one is shown whole.
    const std::size_t slash = colormap.find_last_of('/');
    return slash == std::string::npos ? colormap : colormap.substr(slash + 1);
}

// The number at the start of the edit's first characters; none when it does not start with one.
std::optional<long> amountInEdit(const std::string& text) {
    const std::string_view head = std::string_view(text).substr(0, std::min(text.size(), amountDigits));
    long value = 0;
    const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), value);
    // from_chars accepts a leading '-', so "-5" gives -5; "12abc" gives 12, while "abc" or an
    // out-of-range number gives none.
    if (error != std::errc() || end == head.data()) return std::nullopt;
    return value;
}

class PcxOptionsProcedure final : public platform::DialogProcedure {
public:
    void initDialog(platform::DialogWindow& dialog) override {
        const PcxOptions stored = storedPcxOptions();
        dialog.setItemText(colormapNameId, colormapDisplayName(stored.colormap));
        dialog.setTrackbarRange(amountBarId, 0, largestAmount, 1, 10);
        // A stored amount above 255 is shown as 255.
        setAmount(dialog, static_cast<int>(std::min<std::uint32_t>(stored.dither, largestAmount)));
        dialog.setChecked(resizeId, stored.resize);
    }

    void command(platform::DialogWindow& dialog, int id, platform::ControlNotification notification) override {
        // The edit reports text changes rather than clicks, so it is handled before the click
        // filter.
        if (id == amountEditId) {
            if (notification == platform::ControlNotification::textChanged) amountEdited(dialog);
            return;
        }
        if (notification != platform::ControlNotification::clicked) return;
        switch (id) {
        case browseId: browse(dialog); break;
        case defaultId:
            // Returning to the built-in palette is stored at once, not on OK.
            WriteSettingString("PCXColormap", "");
            dialog.setItemText(colormapNameId, colormapDisplayName(""));
            break;
        case noneId: setAmount(dialog, 0); break;
        case fullId: setAmount(dialog, largestAmount); break;
        case platform::okId:
            // The trackbar's position is stored rather than the edit's text; the two agree because
            // amountEdited puts invalid text back.
            WriteSettingNumber("PCXDither", static_cast<std::uint32_t>(dialog.trackbarPosition(amountBarId)));
            WriteSettingNumber("PCXResize", dialog.isChecked(resizeId) ? 1u : 0u);
            dialog.endDialog(1);
            break;
        default: break;  // the cancel command among them: the dialog stays open
        }
    }

    void trackbarMoved(platform::DialogWindow& dialog, int id, int position) override {
        if (id != amountBarId) return;
        // A missing number compares unequal, so the edit is rewritten; an equal number is left
        // alone, so the user's typing is not disturbed.
        if (amountInEdit(dialog.itemText(amountEditId)) != position)
            dialog.setItemText(amountEditId, std::to_string(position));
    }

private:
    static void setAmount(platform::DialogWindow& dialog, int amount) {
        dialog.setTrackbarPosition(amountBarId, amount);
        dialog.setItemText(amountEditId, std::to_string(amount));
    }

    // Edit and trackbar are only written when their value differs, so neither echoes the other.
    static void amountEdited(platform::DialogWindow& dialog) {
        const std::string text = dialog.itemText(amountEditId);
        // An emptied edit is the user about to type a number, not a number.
        if (text.empty()) return;
        const std::optional<long> value = amountInEdit(text);
        const int position = dialog.trackbarPosition(amountBarId);
        // Example: "300" or "-5" puts the edit back to the current position, while "40" moves the
        // trackbar to 40 unless it is there already.
        if (value && *value >= 0 && *value <= largestAmount) {
            if (*value != position) dialog.setTrackbarPosition(amountBarId, static_cast<int>(*value));
        } else {
            dialog.setItemText(amountEditId, std::to_string(position));
        }
    }

    static void browse(platform::DialogWindow& dialog) {
        const std::string colormap = storedPcxOptions().colormap;
        platform::FileDialogRequest request;
        request.owner = dialog.window();
        request.title = "Use colormap...";
        request.filters = {{"Colormap files (*.pal *.act)", "*.act;*.pal"}};
        // The file dialog opens in the stored colormap's folder with that file preselected.
        request.folder = std::filesystem::path(colormap).parent_path().string();
        request.fileName = colormap;
        request.mustExist = true;
        const auto choice = platform::userInterface().chooseFileToOpen(request);
        // Cancelling the file dialog leaves the setting unchanged.
        if (!choice) return;
        WriteSettingString("PCXColormap", choice->path);
        dialog.setItemText(colormapNameId, colormapDisplayName(choice->path));
    }
};

}  // namespace

void ShowPcxOptions(platform::WindowRef owner) {
    const platform::DialogTemplate* dialog = platform::findDialogTemplate("PCXOPTIONS");
    // Without the template, the call returns without showing anything.
    if (dialog == nullptr) return;
    PcxOptionsProcedure procedure;
    platform::userInterface().runDialog(*dialog, procedure, owner);
}

}  // namespace orbiline
