#pragma once

#include <list>

#include "widgets/Widget.h"

namespace orbiline {

// The widgets of a window in drawing and hit-test order. It does not own them.
class WidgetList {
public:
    // A widget already in the list keeps its place.
    void add(Widget* widget);
    void remove(Widget* widget);
    void clear() { widgets_.clear(); }

    // The first widget, in list order, that the point hits; null when none does.
    Widget* findAt(ImageSize window, WidgetPoint point) const;
    // Draws every widget when forced, else only the dirty ones; every widget is clean afterwards.
    void drawAll(bool force, ImageSize window, bool refresh);

    std::size_t count() const { return widgets_.size(); }

private:
    std::list<Widget*> widgets_;
};

}  // namespace orbiline
