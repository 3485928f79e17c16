/*
 * Touch positions are kept in window coordinates and converted into a given view on request, and a
 * null view gets them unchanged. Event::touches_for picks the touches whose current view is the
 * given one.
 */
#include "qn/platform/ui/touch.h"

#include "qn/platform/ui/view.h"

namespace qn::platform::ui {
namespace {

Point in_view(Point in_window, const View* view) {
    return view ? view->convert_from(in_window, nullptr) : in_window;
}

} // namespace

Point Touch::location_in(const View* view) const {
    return in_view(location_, view);
}

Point Touch::previous_location_in(const View* view) const {
    return in_view(previous_, view);
}

Point Touch::initial_location_in(const View* view) const {
    return in_view(initial_, view);
}

TouchList Event::touches_for(const View& view) const {
    TouchList found;
    for (const Touch* touch : touches_) {
        if (touch->view() == &view) found.push_back(touch);
    }
    return found;
}

} // namespace qn::platform::ui
