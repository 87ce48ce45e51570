/*
 * Implements the screenless dialog. The constructor seeds the control state from the template, and
 * the DialogWindow setters and getters keep that state in plain public maps and sets. The click,
 * typing, focus-change and trackbar actions change the state first and then call the procedure, as
 * the window layer would. Each of them goes through mayAct, so acting on a closed dialog or a
 * greyed control fails the test and never reaches the procedure. FakeFilePanel adds the file
 * dialog's filter choice and tells its hook when the filter changes.
 */
#include "support/FakeDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orbiline::testing {

using platform::ControlKind;
using platform::ControlNotification;

FakeDialogWindow::FakeDialogWindow(const platform::DialogTemplate& dialog,
                                   platform::DialogProcedure& procedure)
    : template_(dialog), procedure_(procedure) {
    // Unnamed controls get no state, trackbars start with the default range 0 to 100, and static
    // pictures keep no text.
    for (const platform::ControlTemplate& control : dialog.controls) {
        if (control.id == platform::unnamedId) continue;
        if (control.kind == ControlKind::trackbar) trackbars[control.id] = {};
        if (!control.text.empty() && control.kind != ControlKind::staticPicture)
            texts[control.id] = std::string(control.text);
        if (control.disabled) disabled.insert(control.id);
    }
}

std::string FakeDialogWindow::itemText(int id) const {
    const auto found = texts.find(id);
    return found == texts.end() ? std::string() : found->second;
}

void FakeDialogWindow::enableItem(int id, bool enabled) {
    if (enabled) {
        disabled.erase(id);
    } else {
        disabled.insert(id);
    }
}

void FakeDialogWindow::setChecked(int id, bool checked) {
    if (checked) {
        checkedItems.insert(id);
    } else {
        checkedItems.erase(id);
    }
}

void FakeDialogWindow::setTrackbarRange(int id, int minimum, int maximum, int lineSize, int pageSize) {
    Trackbar& bar = trackbars[id];
    // The old position is kept inside the new range, so a bar at 50 that is given the range 0 to
    // 20 reads 20.
    bar = {minimum, maximum, lineSize, pageSize, std::clamp(bar.position, minimum, maximum)};
}

// Like a real trackbar, a position outside the range stops at its end.
void FakeDialogWindow::setTrackbarPosition(int id, int position) {
    Trackbar& bar = trackbars[id];
    // std::max keeps the upper bound at or above the lower one, which std::clamp needs to be well
    // defined.
    bar.position = std::clamp(position, bar.minimum, std::max(bar.minimum, bar.maximum));
}

int FakeDialogWindow::trackbarPosition(int id) const {
    const auto found = trackbars.find(id);
    // A trackbar that was never set up reads 0.
    return found == trackbars.end() ? 0 : found->second.position;
}

bool FakeDialogWindow::mayAct(int id) const {
    // ADD_FAILURE lets the test run on, and returning false keeps the procedure from hearing of
    // the act.
    if (ended()) {
        ADD_FAILURE() << "the user acts on control " << id << " of the closed dialog " << name();
        return false;
    }
    if (disabled.contains(id)) {
        ADD_FAILURE() << "the user acts on the greyed control " << id << " of " << name();
        return false;
    }
    return true;
}

void FakeDialogWindow::deliver(int id, ControlNotification notification) {
    if (mayAct(id)) procedure_.command(*this, id, notification);
}

void FakeDialogWindow::click(int id) {
    const auto control = std::find_if(template_.controls.begin(), template_.controls.end(),
                                      [&](const platform::ControlTemplate& c) { return c.id == id; });
    // A check box toggles only when acting is allowed, and before the procedure is told. A click
    // on an id that is not in the template is still delivered.
    if (control != template_.controls.end() && control->kind == ControlKind::checkBox && mayAct(id))
        setChecked(id, !isChecked(id));
    deliver(id, ControlNotification::clicked);
}

void FakeDialogWindow::typeText(int id, std::string_view text) {
    if (!mayAct(id)) return;
    // The text is stored first, so the procedure reads the new text through itemText.
    setItemText(id, text);
    procedure_.command(*this, id, ControlNotification::textChanged);
}

void FakeDialogWindow::leaveItem(int id) { deliver(id, ControlNotification::lostFocus); }

void FakeDialogWindow::moveTrackbar(int id, int position) {
    if (!mayAct(id)) return;
    setTrackbarPosition(id, position);
    // The procedure hears the position after clamping, not the one the caller asked for.
    procedure_.trackbarMoved(*this, id, trackbarPosition(id));
}

FakeFilePanel::FakeFilePanel(const platform::DialogTemplate& panel, platform::FileDialogPanel& hook,
                             int filter)
    : FakeDialogWindow(panel, hook), hook_(hook), filter_(filter) {}

void FakeFilePanel::selectFilter(int filter) {
    filter_ = filter;
    // The filter changes without mayAct, since the choice is made in the file dialog itself and
    // not in the panel.
    hook_.filterSelected(*this, filter);
}

}  // namespace orbiline::testing
