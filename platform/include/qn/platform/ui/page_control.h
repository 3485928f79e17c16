#pragma once

#include "qn/platform/ui/control.h"

namespace qn::platform::ui {

// A row of dots, one a page, the current one marked. A tap left of the
// current dot goes a page back, right of it a page on; a change sends
// value_changed. Setting the page from code sends nothing.
class PageControl : public Control {
public:
    static constexpr double kDotSize = 7;
    static constexpr double kDotPitch = 16;

    explicit PageControl(const Rect& frame = {});

    int number_of_pages() const { return pages_; }
    void set_number_of_pages(int pages);
    int current_page() const { return current_; }
    // Clamped to the pages there are.
    void set_current_page(int page);
    bool hides_for_single_page() const { return hides_for_single_page_; }
    void set_hides_for_single_page(bool hides);
    void set_page_indicator_colour(const Colour& colour);
    void set_current_page_indicator_colour(const Colour& colour);

    // The centre of a page's dot, in the control's points.
    Point dot_centre(int page) const;

    void touches_ended(const TouchList& touches, const Event& event) override;
    void draw(GraphicsContext& context, const Rect& dirty) override;

private:
    int pages_ = 0;
    int current_ = 0;
    bool hides_for_single_page_ = false;
    Colour dot_colour_{1, 1, 1, 0.35};
    Colour current_colour_{1, 1, 1, 1};
};

} // namespace qn::platform::ui
