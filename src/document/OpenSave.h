#pragma once

#include "document/SixImage.h"
#include "platform/UserInterface.h"

#include <string>

namespace orbiline {

// The procedure of the panel below the Save As dialog: its "Options..." button shows the options
// of the file type selected in the dialog, and is greyed for a type without options.
class SaveAsOptionsHook final : public platform::FileDialogPanel {
public:
    static constexpr int optionsId = 1004;

    void filterSelected(platform::DialogWindow& panel, int filter) override;
    void command(platform::DialogWindow& panel, int id, platform::ControlNotification notification) override;

    // -1 until a dialog has shown; kept from one dialog to the next.
    int rememberedType() const { return rememberedType_; }

private:
    int rememberedType_ = -1;
};

// The hook every Save As dialog of the run uses.
SaveAsOptionsHook& saveAsOptionsHook();

// openFile, except that a face too large for any drawing surface counts as unreadable: an
// ioException for fileName, like every other set that cannot be opened.
void openSet(SixImage& map, platform::WindowRef owner, int type, const std::string& fileName);

// Reads the template called name (a file name in the "TemplatePath" folder) into the empty map.
// True when it did; otherwise the user has been told "Could not open template" and the map is to
// be thrown away. The map keeps no file, title or type.
bool openTemplateInto(platform::WindowRef owner, const std::string& name, SixImage& emptyMap);

}  // namespace orbiline
