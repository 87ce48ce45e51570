#pragma once

#include "platform/UserInterface.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orbiline::testing {

// A dialog without a screen: keeps what the procedure shows in its controls, starting from the
// template's texts and greyed controls, and delivers the user's actions to the procedure the way
// the window layer does. Acting on a greyed control or on a closed dialog fails the test.
class FakeDialogWindow : public platform::DialogWindow {
public:
    FakeDialogWindow(const platform::DialogTemplate& dialog, platform::DialogProcedure& procedure);

    // The user's part.
    void click(int id);  // check boxes toggle before the procedure hears of it
    void typeText(int id, std::string_view text);
    void leaveItem(int id);  // the focus moves on
    void moveTrackbar(int id, int position);
    void pressEscape() { deliver(platform::cancelId, platform::ControlNotification::clicked); }

    platform::WindowRef window() const override { return this; }
    void setItemText(int id, std::string_view text) override { texts[id] = std::string(text); }
    std::string itemText(int id) const override;
    void enableItem(int id, bool enabled) override;
    bool isItemEnabled(int id) const override { return !disabled.contains(id); }
    void setChecked(int id, bool checked) override;
    bool isChecked(int id) const override { return checkedItems.contains(id); }
    void setTrackbarRange(int id, int minimum, int maximum, int lineSize, int pageSize) override;
    void setTrackbarPosition(int id, int position) override;
    int trackbarPosition(int id) const override;
    void setItemFont(int id, int weight, double heightScale) override { fonts[id] = {weight, heightScale}; }
    void setFocus(int id) override { focus = id; }
    void endDialog(int value) override { result = value; }

    bool ended() const { return result.has_value(); }
    std::string_view name() const { return template_.name; }

    struct Trackbar {
        int minimum = 0;
        int maximum = 100;
        int lineSize = 1;
        int pageSize = 10;
        int position = 0;
    };

    std::map<int, std::string> texts;
    std::set<int> disabled;
    std::set<int> checkedItems;
    std::map<int, Trackbar> trackbars;
    struct Font {
        int weight = 400;
        double heightScale = 1;
    };
    std::map<int, Font> fonts;
    int focus = 0;
    std::optional<int> result;

protected:
    void deliver(int id, platform::ControlNotification notification);
    bool mayAct(int id) const;

private:
    const platform::DialogTemplate& template_;
    platform::DialogProcedure& procedure_;
};

// The panel below a file dialog, with the dialog's filter choice.
class FakeFilePanel : public FakeDialogWindow {
public:
    FakeFilePanel(const platform::DialogTemplate& panel, platform::FileDialogPanel& hook, int filter);
    // The user picks another filter in the file dialog itself.
    void selectFilter(int filter);
    int filter() const { return filter_; }

private:
    platform::FileDialogPanel& hook_;
    int filter_;
};

}  // namespace orbiline::testing
