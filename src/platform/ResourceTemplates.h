#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The editor's user-interface resources as data: dialog templates, menus, accelerator tables and
// the string table. The tables themselves live in resources/ and are linked into every program
// that shows them; the window layer builds its widgets from them.
namespace orbiline::platform {

enum class ControlKind {
    defaultPushButton,
    pushButton,
    staticText,     // left-aligned label
    staticPicture,  // a BITMAP24 resource named by `text`, at its own size
    groupBox,
    edit,
    checkBox,  // toggles itself when clicked
    trackbar,  // horizontal
};

// Control ids Windows gave the two standard buttons; Esc and a dialog's close box arrive as
// `cancelId`, a default button as its own id.
constexpr int okId = 1;
constexpr int cancelId = 2;
constexpr int unnamedId = 65535;

// A rectangle in dialog units: a quarter of the dialog font's average character width across,
// an eighth of its height down.
struct DialogRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ControlTemplate {
    int id = unnamedId;
    ControlKind kind = ControlKind::staticText;
    std::string_view text;
    DialogRect rect;
    bool digitsOnly = false;  // edits: only the digits 0-9 can be typed
    bool disabled = false;    // starts greyed
};

struct DialogTemplate {
    std::string_view name;
    std::string_view title;
    std::string_view fontFace;
    int fontPointSize = 8;
    int width = 0;  // dialog units
    int height = 0;
    bool closeBox = true;
    std::span<const ControlTemplate> controls;
};

// One entry of a menu: an item with a command id, a separator, or a popup holding entries.
struct MenuEntry {
    enum class Kind { item, separator, popup };
    Kind kind = Kind::item;
    std::string_view text;  // "\t" separates the shortcut column
    int command = 0;
    std::span<const MenuEntry> entries;  // popups only
};

struct MenuTemplate {
    std::string_view name;
    std::span<const MenuEntry> popups;  // the menu bar, left to right
};

// Keys of accelerators use the codes of platform::keys, upper-case letters and digits.
struct Accelerator {
    int key = 0;
    bool control = false;
    bool shift = false;
    int command = 0;
};

struct AcceleratorTable {
    std::string_view name;
    std::span<const Accelerator> entries;
};

// Look-ups in the tables linked into the program; null (empty for strings) when it has none.
const DialogTemplate* findDialogTemplate(std::string_view name);
const MenuTemplate* findMenuTemplate(std::string_view name);
const AcceleratorTable* findAcceleratorTable(std::string_view name);
std::string_view loadStringResource(int id);

}  // namespace orbiline::platform
