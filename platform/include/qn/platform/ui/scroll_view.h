#pragma once

#include "qn/platform/ui/view.h"

#include <memory>

namespace qn::platform::ui {

class ScrollView;
class Timer;

// Told of a scroll view's scrolling; every method is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset, by finger, animation or code.
    virtual void did_scroll(ScrollView&) {}
    virtual void will_begin_dragging(ScrollView&) {}
    // `will_settle`: the view moves on by itself (to a page or back inside).
    virtual void did_end_dragging(ScrollView&, bool /*will_settle*/) {}
    // The move after a drag is over.
    virtual void did_end_decelerating(ScrollView&) {}
    // An animated set_content_offset() or scroll_rect_to_visible() is over.
    virtual void did_end_scrolling_animation(ScrollView&) {}
};

// Shows a part of content larger than itself: the content offset is the
// origin of its bounds, and subviews sit in content points. A finger
// dragging on it, or on any view inside it once it has moved 10 points
// along an axis that scrolls, moves the content (the view under the
// finger then gets touches_cancelled). Past the edges it stretches at
// half speed and springs back when `bounces`, else it stops there. With
// paging, a drag settles on the page (a bounds-sized step) nearest to
// where it ended; without, a flick glides on and slows down. Clips to its
// bounds.
class ScrollView : public View {
public:
    static constexpr double kDragThreshold = 10;
    static constexpr double kSettleSeconds = 0.3;
    // A flick loses speed at this rate per second (e^-k); it stops below 5 points a second.
    static constexpr double kDeceleration = 2.0;

    explicit ScrollView(const Rect& frame = {});
    ~ScrollView() override;

    Size content_size() const { return content_size_; }
    void set_content_size(Size size);
    Point content_offset() const { return {bounds().x, bounds().y}; }
    void set_content_offset(Point offset, bool animated = false);
    // Scrolls as little as makes the rectangle (in content points) visible.
    void scroll_rect_to_visible(const Rect& rect, bool animated);

    ScrollViewDelegate* delegate() const { return delegate_; }
    // Not kept alive by the view.
    void set_delegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    bool paging_enabled() const { return paging_; }
    void set_paging_enabled(bool paging) { paging_ = paging; }
    bool bounces() const { return bounces_; }
    void set_bounces(bool bounces) { bounces_ = bounces; }
    bool scroll_enabled() const { return scroll_enabled_; }
    void set_scroll_enabled(bool enabled) { scroll_enabled_ = enabled; }
    bool shows_horizontal_indicator() const { return horizontal_indicator_; }
    void set_shows_horizontal_indicator(bool shows) { horizontal_indicator_ = shows; }
    bool shows_vertical_indicator() const { return vertical_indicator_; }
    void set_shows_vertical_indicator(bool shows) { vertical_indicator_ = shows; }
    bool scrolls_to_top() const { return scrolls_to_top_; }
    void set_scrolls_to_top(bool scrolls) { scrolls_to_top_ = scrolls; }

    bool dragging() const { return dragging_; }
    bool decelerating() const { return moving_ && after_drag_; }

    void touches_began(const TouchList& touches, const Event& event) override;
    void touches_moved(const TouchList& touches, const Event& event) override;
    void touches_ended(const TouchList& touches, const Event& event) override;
    void touches_cancelled(const TouchList& touches, const Event& event) override;
    bool takes_over_touch(const Touch& touch) override;

private:
    bool owns(const Touch& touch) const;
    Point max_offset() const;
    bool scrolls_horizontally() const;
    bool scrolls_vertically() const;
    void move_to(Point offset);
    void follow(const Touch& touch);
    void release();
    // Where the content should come to rest from `offset`.
    Point rest_for(Point offset) const;
    void glide_to(Point target, bool after_drag, double seconds = kSettleSeconds);
    void glide_step();
    void stop_gliding();

    Size content_size_;
    ScrollViewDelegate* delegate_ = nullptr;
    bool paging_ = false;
    bool bounces_ = true;
    bool scroll_enabled_ = true;
    bool horizontal_indicator_ = true;
    bool vertical_indicator_ = true;
    bool scrolls_to_top_ = true;

    const Touch* finger_ = nullptr;
    bool dragging_ = false;
    Point finger_start_;
    Point offset_start_;
    // The finger's speed in points a second, from its last two moves.
    Point velocity_;
    Point last_location_;
    double last_time_ = 0;

    bool moving_ = false;
    bool after_drag_ = false;
    Point glide_from_;
    Point glide_to_;
    double glide_start_ = 0;
    double glide_seconds_ = kSettleSeconds;
    std::shared_ptr<Timer> glide_timer_;
};

} // namespace qn::platform::ui
