/*
 * A row of page dots centred in the bounds, with the current page's dot in its own colour. A tap
 * that ends inside steps one page toward the side tapped, measured from the current dot, and sends
 * value_changed. The setters clamp the current page into range.
 */
#include "qn/platform/ui/page_control.h"

#include "qn/platform/ui/graphics_context.h"

#include <algorithm>

namespace qn::platform::ui {

PageControl::PageControl(const Rect& frame) : Control(frame) {}

void PageControl::set_number_of_pages(int pages) {
    pages_ = std::max(pages, 0);
    // Keeps the current page valid when the count shrinks; with zero pages the current page stays
    // at 0.
    current_ = std::clamp(current_, 0, std::max(pages_ - 1, 0));
    set_needs_display();
}

void PageControl::set_current_page(int page) {
    current_ = std::clamp(page, 0, std::max(pages_ - 1, 0));
    set_needs_display();
}

void PageControl::set_hides_for_single_page(bool hides) {
    hides_for_single_page_ = hides;
    set_needs_display();
}

void PageControl::set_page_indicator_colour(const Colour& colour) {
    dot_colour_ = colour;
    set_needs_display();
}

void PageControl::set_current_page_indicator_colour(const Colour& colour) {
    current_colour_ = colour;
    set_needs_display();
}

Point PageControl::dot_centre(int page) const {
    const Rect b = bounds();
    // The distance from the first dot centre to the last; 3 pages with a pitch of 16 span 32, so
    // in 100-wide bounds dot 0 sits 34 from the left edge.
    const double row = (pages_ - 1) * kDotPitch;
    return {b.x + (b.width - row) / 2 + page * kDotPitch, b.y + b.height / 2};
}

void PageControl::touches_ended(const TouchList& touches, const Event& event) {
    const Touch* touch = tracked_in(touches);
    // Read before the base call clears the tracked touch, after which tracked_in finds nothing.
    const bool inside = touch && point_inside(touch->location_in(this), &event);
    const double x = touch ? touch->location_in(this).x : 0;
    Control::touches_ended(touches, event);
    if (!inside || pages_ < 2) return;
    // A tap left of the current dot goes back one page and anywhere else goes forward, clamped at
    // either end.
    const int page = std::clamp(current_ + (x < dot_centre(current_).x ? -1 : 1), 0, pages_ - 1);
    // At the first or last page the clamp leaves the page unchanged, and no event is sent.
    if (page == current_) return;
    set_current_page(page);
    send_actions(ControlEvent::value_changed, &event);
}

void PageControl::draw(GraphicsContext& context, const Rect&) {
    // Nothing is drawn with no pages, or with a single page when hiding is on.
    if (pages_ == 0 || (pages_ == 1 && hides_for_single_page_)) return;
    for (int page = 0; page < pages_; ++page) {
        const Point centre = dot_centre(page);
        context.set_fill_colour(page == current_ ? current_colour_ : dot_colour_);
        context.fill_ellipse({centre.x - kDotSize / 2, centre.y - kDotSize / 2, kDotSize, kDotSize});
    }
}

} // namespace qn::platform::ui
