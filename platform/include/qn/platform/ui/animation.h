#pragma once

#include <functional>
#include <optional>

namespace qn::platform::ui {

enum class AnimationCurve { ease_in_out, ease_in, ease_out, linear };

// A damped spring: damping ratio (1 settles without overshoot, less
// overshoots) and initial velocity in distances per second.
struct Spring {
    double damping = 1;
    double initial_velocity = 0;
};

struct AnimationOptions {
    double duration = 0.2;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::ease_in_out;
    // Overrides the curve: the spring lands on the target at the duration.
    std::optional<Spring> spring;
};

// Runs `changes` now: the frames, bounds, centres, alphas and transforms
// it sets take effect at once, and the screen moves to them over the
// animation on the main queue's clock, reaching them at delay + duration.
// `completion` runs on the main queue afterwards, with false when a later
// change to the same values cut the animation short. Main thread only.
void animate(const AnimationOptions& options, const std::function<void()>& changes,
             std::function<void(bool finished)> completion = {});
void animate(double duration, const std::function<void()>& changes,
             std::function<void(bool finished)> completion = {});

// Animations still moving.
bool animations_running();

// Where a spring animation of `duration` stands at `seconds` in, from 0 to
// the target 1 (overshoot goes past 1); exactly 1 from `duration` on.
double spring_progress(const Spring& spring, double duration, double seconds);
// Where a timing curve stands at fraction `t` of its time.
double curve_progress(AnimationCurve curve, double t);

} // namespace qn::platform::ui
