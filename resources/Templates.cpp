// The editor's menus, accelerators, dialog templates and strings.

#include "platform/ResourceTemplates.h"
#include "platform/SceneSurface.h"

#include <array>

namespace orbiline::platform {

namespace {

using Kind = ControlKind;
using Entry = MenuEntry;

// A separator has no text, command 0 and no submenu.
constexpr Entry separator{Entry::Kind::separator, {}, 0, {}};

// The text after a tab is only the label shown beside an item. The keys themselves come from
// mainAccelerators, which must repeat the same command numbers, as Ctrl+N does with 40001.
constexpr std::array fileMenu{
    Entry{Entry::Kind::item, "&New...\tCtrl+N", 40001, {}},
    Entry{Entry::Kind::item, "&Open...\tCtrl+O", 40002, {}},
    Entry{Entry::Kind::item, "&Save\tCtrl+S", 40003, {}},
    Entry{Entry::Kind::item, "Save &As...", 40004, {}},
    separator,
    Entry{Entry::Kind::item, "Resize...", 40018, {}},
    separator,
    Entry{Entry::Kind::item, "&Preferences...", 40016, {}},
    separator,
    Entry{Entry::Kind::item, "&Exit", 40005, {}},
};

// Items appear in display order, not command order: Left is 40007 and Right is 40008. Forward can
// also be reached with Home through mainAccelerators.
constexpr std::array viewMenu{
    Entry{Entry::Kind::item, "&Paint this view...\tEnter", 40014, {}},
    separator,
    Entry{Entry::Kind::item, "&Forward (0°)\tCntrl+F,Home", 40006, {}},
    Entry{Entry::Kind::item, "&Right  (90°)\tCntrl+R", 40008, {}},
    Entry{Entry::Kind::item, "&Back  (180°)\tCntrl+B", 40009, {}},
    Entry{Entry::Kind::item, "&Left (270°)\tCntrl+L", 40007, {}},
    Entry{Entry::Kind::item, "&Up\tCntrl+U", 40010, {}},
    Entry{Entry::Kind::item, "&Down\tCntrl+D", 40011, {}},
};

constexpr std::array helpMenu{
    Entry{Entry::Kind::item, "&Help...", 40013, {}},
    Entry{Entry::Kind::item, "&About Orbiline...", 40012, {}},
};

// Popup entries carry command 0 and point at their item array.
constexpr std::array menuBar{
    Entry{Entry::Kind::popup, "&File", 0, fileMenu},
    Entry{Entry::Kind::popup, "&View", 0, viewMenu},
    Entry{Entry::Kind::popup, "&Help", 0, helpMenu},
};

// The popup of the scene's Paint button.
constexpr std::array paintPopupMenu{
    Entry{Entry::Kind::item, "Paint this view...\tEnter", 40014, {}},
};
// Its single item sends 40014, the same command as View's Paint item and the Enter accelerator, so
// all three issue one command.
constexpr std::array paintPopupBar{
    Entry{Entry::Kind::popup, "Paint", 0, paintPopupMenu},
};

// findMenuTemplate looks these up by exact name.
constexpr std::array menus{MenuTemplate{"Orbiline", menuBar},
                           MenuTemplate{"PAINT_POPUP", paintPopupBar}};

// Each entry is a key, two flags and a command. Keys whose menu text says Ctrl or Cntrl have the
// first flag set, while Home and Enter have neither flag set. The last entry, D with both flags
// set, issues 40019, which no menu here shows.
constexpr std::array mainAccelerators{
    Accelerator{'N', true, false, 40001},
    Accelerator{'O', true, false, 40002},
    Accelerator{'S', true, false, 40003},
    Accelerator{'F', true, false, 40006},
    Accelerator{keys::home, false, false, 40006},
    Accelerator{'L', true, false, 40007},
    Accelerator{'R', true, false, 40008},
    Accelerator{'B', true, false, 40009},
    Accelerator{'U', true, false, 40010},
    Accelerator{'D', true, false, 40011},
    Accelerator{keys::enter, false, false, 40014},
    Accelerator{'D', true, true, 40019},
};

// The table shares the main menu's name, but findAcceleratorTable and findMenuTemplate search
// separate arrays, so the equal names don't clash.
constexpr std::array acceleratorTables{AcceleratorTable{"Orbiline", mainAccelerators}};

// Read as x, y, width and height, the OK button ends at 57 across and 78 down, inside the About
// box of 213 by 85. Control 1063 starts with no text, and ABOUT_LOGO names the picture that the
// static picture control shows.
constexpr std::array aboutControls{
    ControlTemplate{okId, Kind::defaultPushButton, "OK", {7, 66, 50, 12}},
    ControlTemplate{1065, Kind::pushButton, "orbiline@kavrel.example", {95, 46, 111, 14}},
    ControlTemplate{1069, Kind::staticText,
                    "Copyright \u00a9 1998 Kavrel\nAll rights reserved.\nhttps://kavrel.example/",
                    {93, 19, 98, 25}},
    ControlTemplate{unnamedId, Kind::staticText, "Problems or comments? Contact:", {7, 48, 86, 8}},
    ControlTemplate{1063, Kind::staticText, "", {93, 9, 65, 8}},
    ControlTemplate{unnamedId, Kind::staticPicture, "ABOUT_LOGO", {7, 7, 82, 36}},
};

// Trackbar 1006 sits between the None and Full buttons, with edit 1014 below it.
constexpr std::array pcxOptionsControls{
    ControlTemplate{unnamedId, Kind::groupBox, "Colormap", {7, 4, 150, 37}},
    ControlTemplate{1005, Kind::staticText, "QuakeII Palette", {14, 19, 82, 8}},
    ControlTemplate{1001, Kind::pushButton, "Browse...", {100, 12, 50, 12}},
    ControlTemplate{1004, Kind::pushButton, "Default", {100, 26, 50, 12}},
    ControlTemplate{unnamedId, Kind::groupBox, "Dithering control", {7, 44, 150, 38}},
    ControlTemplate{1009, Kind::pushButton, "None", {14, 55, 26, 12}},
    ControlTemplate{1006, Kind::trackbar, "", {42, 54, 80, 15}},
    ControlTemplate{1010, Kind::pushButton, "Full", {124, 55, 26, 12}},
    ControlTemplate{1014, Kind::edit, "", {66, 69, 30, 11}, true},
    ControlTemplate{1002, Kind::checkBox, "Resize to 256x256", {9, 89, 90, 10}},
    ControlTemplate{okId, Kind::defaultPushButton, "OK", {107, 87, 50, 14}},
};

// A lone Options button in a template with an empty caption. Its 1004 is also the Default button's
// number in PCXOPTIONS, and controls are addressed within their own dialog.
constexpr std::array saveAsOptionsControls{
    ControlTemplate{1004, Kind::pushButton, "Options...", {7, 7, 50, 14}},
};

// The New, Resize and Preferences dialogs.
constexpr std::array newMapControls{
    ControlTemplate{1036, Kind::pushButton, "Open &Template...", {7, 59, 70, 14}},
    ControlTemplate{1035, Kind::pushButton, "&Cancel", {146, 59, 50, 14}},
    ControlTemplate{unnamedId, Kind::groupBox, "Create empty", {7, 4, 189, 50}},
    ControlTemplate{unnamedId, Kind::staticText, "Image Size:", {14, 19, 42, 8}},
    ControlTemplate{1044, Kind::edit, "", {58, 17, 62, 12}},
    ControlTemplate{1026, Kind::staticText, "", {124, 19, 68, 8}},
    ControlTemplate{1032, Kind::defaultPushButton, "&New, Empty Map", {124, 35, 66, 14}},
};

// The current size is shown in 1072 and 1082. The new size is typed into 1075 and 1078, and 1083
// shows the result after the label "x 6 =", one per face.
constexpr std::array resampleControls{
    ControlTemplate{unnamedId, Kind::groupBox, "Current Size", {7, 4, 225, 26}},
    ControlTemplate{unnamedId, Kind::staticText, "Size of cubic images:", {14, 15, 72, 8}},
    ControlTemplate{1072, Kind::staticText, "", {90, 15, 76, 8}},
    ControlTemplate{1082, Kind::staticText, "", {168, 15, 58, 8}},
    ControlTemplate{unnamedId, Kind::groupBox, "New Size", {7, 34, 225, 46}},
    ControlTemplate{unnamedId, Kind::staticText, "Size of cubic images:", {14, 47, 72, 8}},
    ControlTemplate{1075, Kind::edit, "", {90, 45, 32, 12}},
    ControlTemplate{unnamedId, Kind::staticText, "x", {125, 47, 6, 8}},
    ControlTemplate{1078, Kind::edit, "", {133, 45, 32, 12}},
    ControlTemplate{unnamedId, Kind::staticText, "x 6  =", {168, 47, 22, 8}},
    ControlTemplate{1083, Kind::staticText, "", {192, 47, 38, 8}},
    ControlTemplate{1079, Kind::checkBox, "Constrain Proportions:", {14, 63, 96, 10}},
    ControlTemplate{cancelId, Kind::pushButton, "&Cancel", {125, 84, 50, 14}},
    ControlTemplate{okId, Kind::defaultPushButton, "&OK", {182, 84, 50, 14}},
};

// OK and Cancel here are 1045 and 1046, not okId and cancelId, so this dialog's handler must test
// those numbers.
constexpr std::array preferencesControls{
    ControlTemplate{unnamedId, Kind::groupBox, "Paint Program", {7, 4, 173, 30}},
    ControlTemplate{1047, Kind::edit, "", {14, 15, 112, 12}},
    ControlTemplate{1050, Kind::pushButton, "Browse", {130, 14, 44, 14}},
    ControlTemplate{unnamedId, Kind::groupBox, "Plugin Folder", {7, 37, 173, 30}},
    ControlTemplate{1048, Kind::edit, "", {14, 48, 112, 12}},
    ControlTemplate{1051, Kind::pushButton, "Browse", {130, 47, 44, 14}},
    ControlTemplate{unnamedId, Kind::groupBox, "Plugin Left/Right/Up/Down Rotation", {7, 70, 173, 27}},
    ControlTemplate{1049, Kind::edit, "", {14, 81, 30, 12}},
    ControlTemplate{unnamedId, Kind::staticText, "degrees", {48, 83, 40, 8}},
    ControlTemplate{1045, Kind::defaultPushButton, "&OK", {76, 101, 50, 14}},
    ControlTemplate{1046, Kind::pushButton, "&Cancel", {130, 101, 50, 14}},
};
// End of the New, Resize and Preferences dialogs.

// The canvas size dialog of the paint round trip.
constexpr std::array canvasSizeControls{
    ControlTemplate{unnamedId, Kind::groupBox, "Select a canvas size", {7, 4, 154, 34}},
    ControlTemplate{1039, Kind::edit, "", {14, 17, 30, 12}},
    ControlTemplate{unnamedId, Kind::staticText, "x", {47, 19, 6, 8}},
    ControlTemplate{1040, Kind::edit, "", {55, 17, 30, 12}},
    ControlTemplate{1042, Kind::staticText, "", {89, 19, 70, 8}},
    ControlTemplate{unnamedId, Kind::groupBox, "Selected size will result in:", {7, 42, 154, 36}},
    ControlTemplate{1043, Kind::staticText, "", {14, 54, 140, 8}},
    ControlTemplate{1044, Kind::staticText, "", {14, 65, 140, 8}},
    ControlTemplate{1041, Kind::pushButton, "Recalculate", {7, 85, 50, 14}},
    ControlTemplate{1038, Kind::defaultPushButton, "OK", {59, 85, 50, 14}},
    ControlTemplate{1037, Kind::pushButton, "Cancel", {111, 85, 50, 14}},
};

// Each template gives a name, caption, font and point size, width, height, a flag and its
// controls. GETSIZEFOV's ids 1037 to 1044 must equal the canvas_size constants that
// CanvasSizeProcedure uses: 1042, beside the size edits, shows the canvas memory, while 1043 and
// 1044, in the results box, show the field of view and the total memory.
constexpr std::array dialogs{
    DialogTemplate{"ABOUT", "About Orbiline", "Arial", 10, 213, 85, true, aboutControls},
    DialogTemplate{"PCXOPTIONS", "PCX File options", "MS Sans Serif", 10, 164, 107, false,
                   pcxOptionsControls},
    DialogTemplate{"SAVEASOPTIONS", "", "MS Sans Serif", 8, 64, 28, false, saveAsOptionsControls},
    // The New, Resize and Preferences dialogs.
    DialogTemplate{"NEWDIALOG", "New Environment Map", "MS Sans Serif", 8, 203, 80, false, newMapControls},
    DialogTemplate{"RESAMPLE", "Resize", "MS Sans Serif", 8, 239, 103, true, resampleControls},
    DialogTemplate{"PREFSDIALOG", "Orbiline Preferences", "MS Sans Serif", 10, 187, 119, true,
                   preferencesControls},
    DialogTemplate{"GETSIZEFOV", "Orbiline: Choose size", "MS Sans Serif", 10, 168, 106, true,
                   canvasSizeControls},
};

// One string of the table, keyed by a numeric id.
struct StringResource {
    int id;
    std::string_view text;
};

// 1020 holds a %s for the caller to fill in.
constexpr std::array strings{
    StringResource{1020, "Save changes to %s?"},
    StringResource{1021, "Orbiline"},
    StringResource{1025, "Orbiline file"},
};

// Scans linearly for the first entry whose name equals name exactly, with case counting, so a
// later duplicate name is never reached. It returns a pointer into the static table, valid for the
// whole program, or nullptr when there is no match.
template <typename Table>
auto findNamed(const Table& table, std::string_view name) -> decltype(&table[0]) {
    for (const auto& entry : table) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

}  // namespace

// An unknown name gives nullptr, which callers must check, as ChooseCanvasSize does.
const DialogTemplate* findDialogTemplate(std::string_view name) { return findNamed(dialogs, name); }
const MenuTemplate* findMenuTemplate(std::string_view name) { return findNamed(menus, name); }
const AcceleratorTable* findAcceleratorTable(std::string_view name) {
    return findNamed(acceleratorTables, name);
}

// An unknown id gives an empty view, just as an empty string would. The returned views point at
// static text.
std::string_view loadStringResource(int id) {
    for (const StringResource& entry : strings) {
        if (entry.id == id) return entry.text;
    }
    return {};
}

}  // namespace orbiline::platform
