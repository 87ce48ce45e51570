/*
 * Holds pointers to widgets it does not own, in insertion order; drawing and hit testing both walk
 * that order. add ignores null and duplicates, so a widget is drawn at most once in each pass.
 */
#include "widgets/WidgetList.h"

#include <algorithm>

namespace orbiline {

void WidgetList::add(Widget* widget) {
    if (widget == nullptr ||
        std::find(widgets_.begin(), widgets_.end(), widget) != widgets_.end()) {
        return;
    }
    widgets_.push_back(widget);
}

// list::remove drops every equal pointer and does nothing when the widget is absent.
void WidgetList::remove(Widget* widget) { widgets_.remove(widget); }

Widget* WidgetList::findAt(ImageSize window, WidgetPoint point) const {
    // The first match wins, so a widget added earlier takes the click even where one drawn after
    // it covers it.
    const auto hit = std::find_if(widgets_.begin(), widgets_.end(), [&](const Widget* widget) {
        return widget->hitTest(window, point);
    });
    return hit != widgets_.end() ? *hit : nullptr;
}

void WidgetList::drawAll(bool force, ImageSize window, bool refresh) {
    for (Widget* widget : widgets_) {
        if (force || widget->isDirty()) widget->draw(window, refresh);
        widget->setDirty(false);
    }
}

}  // namespace orbiline
