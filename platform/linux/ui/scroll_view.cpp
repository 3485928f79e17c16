/*
 * Scrolls its content by moving its own bounds origin, which serves as the content offset, within
 * content_size. A finger either starts on the view itself or is taken over from a subview once it
 * moves past kDragThreshold along an axis that scrolls. Moves then drag the offset, stretching at
 * half speed past an edge when bouncing is on. On release the view glides, one timer step at a
 * time on an ease-out curve, to a rest point that is clamped into range, snapped to whole pages
 * when paging, or carried further by a flick. The delegate hears each move and the start and end
 * of drags and glides.
 */
#include "qn/platform/ui/scroll_view.h"

#include "qn/platform/ui/animation.h"
#include "qn/platform/ui/timer.h"

#include <algorithm>
#include <cmath>

namespace qn::platform::ui {
namespace {

// Glide steps are scheduled about 60 times a second.
constexpr double kFrameSeconds = 1.0 / 60;

// Past an edge the content follows the finger at half speed.
double stretched(double wanted, double low, double high, bool bounces) {
    // With low at 0 and bouncing on, a wanted offset of -40 gives -20; with bouncing off it stops
    // at 0.
    if (wanted < low) return bounces ? low + (wanted - low) / 2 : low;
    if (wanted > high) return bounces ? high + (wanted - high) / 2 : high;
    return wanted;
}

} // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    // Clipping hides content that has scrolled out of the bounds.
    set_clips_to_bounds(true);
}

ScrollView::~ScrollView() {
    // Stops the timer, whose step callback captures this, so that it is not left scheduled.
    stop_gliding();
}

void ScrollView::set_content_size(Size size) {
    // Does not move the offset; an offset past the new maximum stays until the next drag or rest.
    content_size_ = size;
}

Point ScrollView::max_offset() const {
    // Content smaller than the bounds gives a maximum of 0 on that axis.
    return {std::max(0.0, content_size_.width - bounds().width), std::max(0.0, content_size_.height - bounds().height)};
}

bool ScrollView::scrolls_horizontally() const {
    return content_size_.width > bounds().width;
}

bool ScrollView::scrolls_vertically() const {
    return content_size_.height > bounds().height;
}

void ScrollView::move_to(Point offset) {
    const Rect b = bounds();
    // An unchanged offset neither resets the bounds nor calls did_scroll.
    if (offset == Point{b.x, b.y}) return;
    set_bounds({offset.x, offset.y, b.width, b.height});
    if (delegate_) delegate_->did_scroll(*this);
}

void ScrollView::set_content_offset(Point offset, bool animated) {
    // Any glide in progress is stopped first, so a jump replaces an earlier animation.
    stop_gliding();
    if (animated) {
        // With after_drag false, the end of the glide is reported as did_end_scrolling_animation.
        glide_to(offset, false);
    } else {
        move_to(offset);
    }
}

void ScrollView::scroll_rect_to_visible(const Rect& rect, bool animated) {
    const Rect b = bounds();
    // Per axis: a rect that starts before the visible span, or is longer than it, aligns its
    // start; one that runs past the end aligns its end. With offset 0 and extent 100, a rect from
    // 150 to 180 gives 80. The result is clamped to between 0 and max.
    const auto axis = [](double offset, double extent, double start, double length, double max) {
        if (start < offset || length > extent) offset = start;
        else if (start + length > offset + extent) offset = start + length - extent;
        return std::clamp(offset, 0.0, max);
    };
    const Point max = max_offset();
    set_content_offset({axis(b.x, b.width, rect.x, rect.width, max.x), axis(b.y, b.height, rect.y, rect.height, max.y)},
                       animated);
}

// Only touches of its own: one that began on a view inside comes here
// through the responder chain, and is followed once taken over, so that
// it still arrives when the view it began on is gone.
bool ScrollView::owns(const Touch& touch) const {
    return touch.view() == this;
}

void ScrollView::touches_began(const TouchList& touches, const Event&) {
    // Scroll-disabled views, a second finger and touches that began on a subview are ignored here;
    // the last are left to takes_over_touch.
    if (!scroll_enabled_ || finger_ || touches.empty() || !owns(*touches.front())) return;
    stop_gliding();
    finger_ = touches.front();
    dragging_ = false;
    // Measured with no reference view, so the positions do not shift as the bounds origin moves
    // during the drag.
    finger_start_ = last_location_ = finger_->location_in(nullptr);
    last_time_ = finger_->timestamp();
    velocity_ = {};
    offset_start_ = content_offset();
}

bool ScrollView::takes_over_touch(const Touch& touch) {
    // Only one finger drives the view, so a second is never taken over.
    if (!scroll_enabled_ || finger_) return false;
    const Point from = touch.initial_location_in(nullptr);
    const Point now = touch.location_in(nullptr);
    // An axis counts only when the content overflows on it, so a vertical list ignores sideways
    // motion of any size.
    const bool across = scrolls_horizontally() && std::abs(now.x - from.x) > kDragThreshold;
    const bool down = scrolls_vertically() && std::abs(now.y - from.y) > kDragThreshold;
    if (!across && !down) return false;
    stop_gliding();
    finger_ = &touch;
    // From here on, so the content does not jump by the threshold.
    finger_start_ = last_location_ = now;
    last_time_ = touch.timestamp();
    velocity_ = {};
    offset_start_ = content_offset();
    // Already past the threshold, so follow moves the content from the next move on.
    dragging_ = true;
    if (delegate_) delegate_->will_begin_dragging(*this);
    return true;
}

void ScrollView::touches_moved(const TouchList& touches, const Event&) {
    for (const Touch* touch : touches) {
        if (touch == finger_) follow(*touch);
    }
}

void ScrollView::follow(const Touch& touch) {
    const Point now = touch.location_in(nullptr);
    // Velocity is in points per second between the last two samples; a sample with no time gap
    // keeps the previous velocity.
    if (const double dt = touch.timestamp() - last_time_; dt > 0) {
        velocity_ = {(now.x - last_location_.x) / dt, (now.y - last_location_.y) / dt};
    }
    last_location_ = now;
    last_time_ = touch.timestamp();
    const double dx = scrolls_horizontally() ? now.x - finger_start_.x : 0;
    const double dy = scrolls_vertically() ? now.y - finger_start_.y : 0;
    if (!dragging_) {
        // A touch that began here moves nothing until it passes the threshold, and the move that
        // passes it only rebases finger_start_.
        if (std::abs(dx) <= kDragThreshold && std::abs(dy) <= kDragThreshold) return;
        dragging_ = true;
        finger_start_ = now;
        if (delegate_) delegate_->will_begin_dragging(*this);
        return;
    }
    const Point max = max_offset();
    // The offset moves against the finger: dragging down 30 from offset 100 gives 70.
    move_to({stretched(offset_start_.x - dx, 0, max.x, bounces_), stretched(offset_start_.y - dy, 0, max.y, bounces_)});
}

void ScrollView::touches_ended(const TouchList& touches, const Event&) {
    if (finger_ && owns(*finger_) && std::find(touches.begin(), touches.end(), finger_) != touches.end()) release();
}

void ScrollView::touches_cancelled(const TouchList& touches, const Event&) {
    if (finger_ && owns(*finger_) && std::find(touches.begin(), touches.end(), finger_) != touches.end()) release();
}

void ScrollView::release() {
    // A touch that never passed the threshold simply ends, with no glide and no delegate call.
    finger_ = nullptr;
    if (!dragging_) return;
    dragging_ = false;
    const Point offset = content_offset();
    const Point max = max_offset();
    // Inside means between 0 and max on both axes; an offset stretched past an edge never flicks
    // but settles back.
    const bool inside = offset.x >= 0 && offset.y >= 0 && offset.x <= max.x && offset.y <= max.y;
    const double speed = std::hypot(scrolls_horizontally() ? velocity_.x : 0, scrolls_vertically() ? velocity_.y : 0);
    // A flick inside the content glides on as far as its speed carries it.
    const bool flick = !paging_ && inside && speed > 5;
    Point rest = rest_for(offset);
    double seconds = kSettleSeconds;
    if (flick) {
        // The projected rest is the offset minus velocity / kDeceleration, then clamped or snapped
        // by rest_for.
        rest = rest_for({offset.x - (scrolls_horizontally() ? velocity_.x : 0) / kDeceleration,
                         offset.y - (scrolls_vertically() ? velocity_.y : 0) / kDeceleration});
        // Glide time grows with the log of speed over 5; a speed of 5·e gives 1 / kDeceleration
        // seconds.
        seconds = std::log(speed / 5) / kDeceleration;
    }
    // An offset already at rest ends the drag with no glide, and the delegate is told that no
    // settling follows.
    const bool settle = rest != offset;
    if (delegate_) delegate_->did_end_dragging(*this, settle);
    if (settle) glide_to(rest, true, seconds);
}

Point ScrollView::rest_for(Point offset) const {
    const Point max = max_offset();
    const Rect b = bounds();
    if (paging_) {
        const auto page = [](double at, double step, double most) {
            // Rounds to the nearest page of bounds size, clamped to max; at width 320 an offset of
            // 500 gives page 2 at 640, or max if that is smaller. Bounds of zero size give 0.
            return step > 0 ? std::clamp(std::round(at / step) * step, 0.0, most) : 0.0;
        };
        return {page(offset.x, b.width, max.x), page(offset.y, b.height, max.y)};
    }
    return {std::clamp(offset.x, 0.0, max.x), std::clamp(offset.y, 0.0, max.y)};
}

void ScrollView::glide_to(Point target, bool after_drag, double seconds) {
    stop_gliding();
    // An existing glide is stopped even when the target has already been reached.
    if (target == content_offset()) return;
    moving_ = true;
    // At least one frame, so a zero duration still takes a step and t is never divided by zero.
    glide_seconds_ = std::max(seconds, kFrameSeconds);
    after_drag_ = after_drag;
    glide_from_ = content_offset();
    glide_to_ = target;
    glide_start_ = now_seconds();
    // A one-shot timer that each step schedules again, instead of a repeating one.
    glide_timer_ = Timer::schedule(kFrameSeconds, false, [this](Timer&) { glide_step(); });
}

void ScrollView::glide_step() {
    const double elapsed = now_seconds() - glide_start_;
    // Due times are rounded to whole nanoseconds on the way to the queue.
    const double t = elapsed >= glide_seconds_ - 1e-6 ? 1 : elapsed / glide_seconds_;
    const double f = curve_progress(AnimationCurve::ease_out, t);
    // Kept across the delegate's call, which may drop the view.
    const auto keep = weak_from_this().lock();
    move_to({glide_from_.x + (glide_to_.x - glide_from_.x) * f, glide_from_.y + (glide_to_.y - glide_from_.y) * f});
    if (t < 1) {
        // The last step falls exactly at the end.
        const double next = std::min(kFrameSeconds, glide_seconds_ - elapsed);
        glide_timer_ = Timer::schedule(std::max(next, 0.0), false, [this](Timer&) { glide_step(); });
        return;
    }
    // The flag is copied and the glide state cleared before the delegate runs, so a glide the
    // delegate starts is not undone here.
    const bool after_drag = after_drag_;
    moving_ = false;
    glide_timer_.reset();
    if (!delegate_) return;
    if (after_drag) {
        delegate_->did_end_decelerating(*this);
    } else {
        delegate_->did_end_scrolling_animation(*this);
    }
}

void ScrollView::stop_gliding() {
    // Invalidated before the reset so a pending step never fires; when idle this only clears the
    // flags.
    if (glide_timer_) glide_timer_->invalidate();
    glide_timer_.reset();
    moving_ = false;
}

} // namespace qn::platform::ui
