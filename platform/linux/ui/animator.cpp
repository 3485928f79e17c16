/*
 * Runs view property animations on the main queue. animate() brackets its changes with begin and
 * end, saving and restoring the outer options, group and captured flag so calls can nest. Inside
 * that bracket changed() turns each model change into an Animation from the presented value to the
 * model value in the current group; outside it the model value is presented at once. schedule
 * keeps a single pending tick timed to the next frame, start or end; tick interpolates by curve or
 * spring, drops animations that are over and runs each group's completion when its last animation
 * goes.
 */
#include "animator.h"

#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"
#include "qn/platform/ui/timer.h"

#include <algorithm>
#include <cmath>

namespace qn::platform::ui {
namespace {

// Ticks come at most this far apart, 60 per second.
constexpr double kFrameSeconds = 1.0 / 60;

// The x of a cubic Bézier curve from (0,0) to (1,1) at parameter s.
double bezier(double p1, double p2, double s) {
    const double r = 1 - s;
    // Example: bezier(0.42, 0.58, 0.5) = 0.1575 + 0.2175 + 0.125 = 0.5.
    return 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s;
}

// Bisects for the parameter s at which the curve's x equals t, forty halvings narrowing s to about
// 1e-12, then returns the curve's y at that s; for ease-in-out, t 0.5 gives s 0.5 and progress
// 0.5.
double bezier_progress(double x1, double y1, double x2, double y2, double t) {
    double low = 0, high = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        s = (low + high) / 2;
        (bezier(x1, x2, s) < t ? low : high) = s;
    }
    return bezier(y1, y2, s);
}

void post_completion(const std::function<void(bool)>& completion, bool finished) {
    // Posted rather than called, so the completion runs after the caller's current work finishes.
    if (completion) main_queue().post([completion, finished] { completion(finished); });
}

} // namespace

double curve_progress(AnimationCurve curve, double t) {
    // Out-of-range time is clamped, so progress stays within 0 to 1 for every curve.
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::linear: return t;
    case AnimationCurve::ease_in: return bezier_progress(0.42, 0, 1, 1, t);
    case AnimationCurve::ease_out: return bezier_progress(0, 0, 0.58, 1, t);
    case AnimationCurve::ease_in_out: break;
    }
    return bezier_progress(0.42, 0, 0.58, 1, t);
}

double spring_progress(const Spring& spring, double duration, double seconds) {
    // A zero or negative duration, or a time at or past the end, gives exactly 1; a time before
    // the start gives 0.
    if (duration <= 0 || seconds >= duration) return 1;
    if (seconds <= 0) return 0;
    // The spring is stiff enough that its swing has died to a thousandth
    // of the distance at the duration, where it is put on the target.
    const double damping = std::max(spring.damping, 0.01);
    const double settle = std::log(1000.0);
    // omega is chosen so the envelope reaches 1/1000 at the duration; for example damping 0.5 over
    // 1 second gives omega 6.91 / 0.5 = 13.8, and exp(-0.5 * 13.8 * 1) = 0.001.
    const double omega = damping < 1 ? settle / (damping * duration) : settle / duration;
    const double v0 = spring.initial_velocity;
    double offset; // from the target, starting at -1
    if (damping < 1) {
        const double damped = omega * std::sqrt(1 - damping * damping);
        const double envelope = std::exp(-damping * omega * seconds);
        // Underdamped motion starting at offset -1 with velocity v0; at time 0 the sine term
        // vanishes and the offset is -1.
        offset = envelope * (-std::cos(damped * seconds) + (v0 - damping * omega) / damped * std::sin(damped * seconds));
    } else {
        // At damping 1 or more the critically damped form is used, also starting at -1 with slope
        // v0.
        offset = (-1 + (v0 - omega) * seconds) * std::exp(-omega * seconds);
    }
    // Can pass 1 while the spring overshoots.
    return 1 + offset;
}

Animator& Animator::shared() {
    // Built on first use and never destroyed.
    static auto* animator = new Animator;
    return *animator;
}

Animator::Outer Animator::begin(const AnimationOptions& options, std::function<void(bool)> completion) {
    // The outer scope's state, restored by end; captured_ starts false and turns true once
    // anything in this scope animates.
    Outer outer{options_, group_, captured_};
    options_ = options;
    group_ = std::make_shared<Group>();
    group_->completion = std::move(completion);
    captured_ = false;
    return outer;
}

void Animator::end(Outer outer) {
    // With nothing animated the completion is posted with true; otherwise the group's last drop
    // reports it.
    if (!captured_) post_completion(group_->completion, true);
    options_ = outer.options;
    group_ = std::move(outer.group);
    captured_ = outer.captured;
    // Rescheduled after every scope ends, inner ones included, so new animations get a tick.
    schedule();
}

Animator::Values Animator::model(const View& view, Property property) {
    switch (property) {
    // Unset trailing slots are zero, so from and to compare and interpolate consistently for every
    // property.
    case Property::center: return {view.center_.x, view.center_.y};
    case Property::bounds: return {view.bounds_.x, view.bounds_.y, view.bounds_.width, view.bounds_.height};
    case Property::transform:
        return {view.transform_.a, view.transform_.b, view.transform_.c, view.transform_.d, view.transform_.tx,
                view.transform_.ty};
    case Property::alpha: break;
    }
    return {view.alpha_};
}

Animator::Values Animator::presented(const View& view, Property property) {
    const View::Presented& p = view.presented_;
    switch (property) {
    case Property::center: return {p.center.x, p.center.y};
    case Property::bounds: return {p.bounds.x, p.bounds.y, p.bounds.width, p.bounds.height};
    case Property::transform: return {p.transform.a, p.transform.b, p.transform.c, p.transform.d, p.transform.tx, p.transform.ty};
    case Property::alpha: break;
    }
    return {p.alpha};
}

void Animator::present(View& view, Property property, const Values& v) {
    View::Presented& p = view.presented_;
    switch (property) {
    case Property::center: p.center = {v[0], v[1]}; break;
    case Property::bounds: p.bounds = {v[0], v[1], v[2], v[3]}; break;
    case Property::transform: p.transform = {v[0], v[1], v[2], v[3], v[4], v[5]}; break;
    case Property::alpha: p.alpha = v[0]; break;
    }
}

void Animator::changed(View& view, Property property) {
    std::vector<std::shared_ptr<Group>> done;
    // Walks backwards so erasing keeps the unvisited indices valid; a running animation of the
    // same property is cancelled, and the new one starts from the presented value it had reached.
    for (std::size_t i = animations_.size(); i-- > 0;) {
        if (animations_[i].key == &view && animations_[i].property == property) drop(i, false, done);
    }
    const Values from = presented(view, property);
    const Values to = model(view, property);
    const std::shared_ptr<View> owner = view.weak_from_this().lock();
    // Animates only inside animate(), for a view owned by a shared_ptr, when the value actually
    // changes and the duration plus delay is positive.
    const bool animated = options_ && owner && from != to && options_->duration + options_->delay > 0;
    if (animated) {
        captured_ = true;
        ++group_->remaining;
        // The raw key still matches the view after the weak pointer has expired, which forget
        // relies on.
        animations_.push_back({owner, &view, property, from, to, now_seconds() + options_->delay, *options_, group_});
    } else {
        present(view, property, to);
    }
    // Completions are posted only after the animation list is consistent again.
    for (const auto& group : done) post_completion(group->completion, group->finished);
}

void Animator::forget(const View& view) {
    std::vector<std::shared_ptr<Group>> done;
    for (std::size_t i = animations_.size(); i-- > 0;) {
        if (animations_[i].key == &view) drop(i, false, done);
    }
    for (const auto& group : done) post_completion(group->completion, group->finished);
}

void Animator::drop(std::size_t index, bool finished, std::vector<std::shared_ptr<Group>>& done) {
    const std::shared_ptr<Group> group = animations_[index].group;
    animations_.erase(animations_.begin() + static_cast<std::ptrdiff_t>(index));
    // Any cancelled member makes the whole group report false.
    group->finished = group->finished && finished;
    if (--group->remaining == 0) done.push_back(group);
}

void Animator::schedule() {
    // The pending tick is cancelled only if it was posted to the current main queue; a tick on a
    // replaced queue is left alone.
    if (tick_ && tick_queue_ == &main_queue()) tick_queue_->cancel(tick_);
    tick_ = 0;
    if (animations_.empty()) return;
    const double now = now_seconds();
    // Example: now 10 s with an animation ending at 10.005 s gives the next tick at 10.005 s
    // rather than 10.0167 s.
    double next = now + kFrameSeconds;
    // A tick falls exactly on every start and end, so each lands on time.
    for (const Animation& animation : animations_) {
        const double end = animation.start + animation.options.duration;
        if (animation.start > now) next = std::min(next, animation.start);
        if (end > now) next = std::min(next, end);
    }
    const double delay = std::max(0.0, next - now);
    tick_queue_ = &main_queue();
    // Seconds become nanoseconds: one frame is 16666667 ns.
    tick_ = tick_queue_->post_after(static_cast<std::uint64_t>(std::llround(delay * 1e9)), [this] {
        tick_ = 0;
        tick();
    });
}

void Animator::tick() {
    // Due times are rounded to whole nanoseconds on the way to the queue.
    const double now = now_seconds() + 1e-6;
    std::vector<std::shared_ptr<Group>> done;
    for (std::size_t i = animations_.size(); i-- > 0;) {
        Animation& animation = animations_[i];
        const std::shared_ptr<View> view = animation.view.lock();
        // A view that has gone away cancels its animation as unfinished.
        if (!view) {
            drop(i, false, done);
            continue;
        }
        const double elapsed = now - animation.start;
        const double duration = animation.options.duration;
        const bool over = elapsed >= duration;
        double progress = 0;
        if (over) {
            progress = 1;
        } else if (elapsed > 0) {
            progress = animation.options.spring
                           ? spring_progress(*animation.options.spring, duration, elapsed)
                           : curve_progress(animation.options.curve, elapsed / duration);
        }
        Values values;
        for (std::size_t k = 0; k < values.size(); ++k) {
            // Each component is interpolated linearly, the transform's six matrix entries
            // included.
            values[k] = animation.from[k] + (animation.to[k] - animation.from[k]) * progress;
        }
        // The exact target is presented at the end, not a spring or bisection approximation of it.
        present(*view, animation.property, over ? animation.to : values);
        view->changed();
        if (over) drop(i, true, done);
    }
    for (const auto& group : done) {
        // Called directly here, unlike the completions posted by end, changed and forget.
        if (group->completion) group->completion(group->finished);
    }
    // Schedules the next tick; nothing is posted once no animations remain.
    schedule();
}

void animate(const AnimationOptions& options, const std::function<void()>& changes,
             std::function<void(bool finished)> completion) {
    Animator& animator = Animator::shared();
    // The changes run between begin and end so their setters reach changed() while options_ is
    // set.
    Animator::Outer outer = animator.begin(options, std::move(completion));
    changes();
    animator.end(std::move(outer));
}

void animate(double duration, const std::function<void()>& changes, std::function<void(bool finished)> completion) {
    // All other options keep their defaults.
    AnimationOptions options;
    options.duration = duration;
    animate(options, changes, std::move(completion));
}

bool animations_running() {
    return Animator::shared().running();
}

} // namespace qn::platform::ui
