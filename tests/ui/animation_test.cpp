/*
 * Tests time-driven UI behaviour against the fixture's clock: view property animations, springs,
 * nested and interrupted animations, repeating timers, cancellable delayed calls and the curve
 * functions. Each test changes a property inside animate, then steps env.time forward and compares
 * the model value with the presented one. Model values such as frame() change at once, while
 * presented values follow the curve over the duration. Completion callbacks get true when an
 * animation ran out and false when a later change cut it short, and settle() is run before they
 * are checked.
 */
#include "ui_fixture.h"

#include "qn/platform/ui/animation.h"
#include "qn/platform/ui/timer.h"

#include <optional>
#include <vector>

namespace qn::platform::ui::testing {
namespace {

using Animations = UiTest;

TEST_F(Animations, AFrameAnimationTakesEffectAtOnceAndLandsAtItsDuration) {
    auto window = shown_window();
    auto view = std::make_shared<View>(Rect{0, 0, 100, 100});
    window->add_subview(view);
    std::optional<bool> finished;
    AnimationOptions options;
    options.duration = 0.3;
    options.curve = AnimationCurve::linear;
    animate(options, [&] { view->set_frame({200, 0, 100, 100}); }, [&](bool done) { finished = done; });

    EXPECT_EQ(view->frame(), (Rect{200, 0, 100, 100}));
    // Halfway through, a linear move of 200 points in 0.3 s puts x at 100. The tolerance, 200 /
    // 0.3 / 60 ≈ 11.1 points, is one frame's travel.
    env.time.advance(0.15);
    // As of the last 60 Hz frame, at most 1/60 s behind.
    EXPECT_NEAR(view->presented_frame().x, 100, 200 / 0.3 / 60);
    EXPECT_FALSE(finished);
    env.time.advance(0.15);
    EXPECT_EQ(view->presented_frame(), (Rect{200, 0, 100, 100}));
    // settle() runs the completion, which reports true because the animation ran its full
    // duration.
    settle();
    EXPECT_EQ(finished, true);
    EXPECT_FALSE(animations_running());
}

TEST_F(Animations, ASpringOvershootsAndLandsOnItsTargetAtItsDuration) {
    auto window = shown_window();
    auto bar = std::make_shared<View>(Rect{-355, 100, 375, 87.5});
    window->add_subview(bar);
    AnimationOptions options;
    options.duration = 0.5;
    options.curve = AnimationCurve::linear;
    options.spring = Spring{0.5, 0.5};
    animate(options, [&] { bar->set_frame({0, 100, 375, 87.5}); });

    // Starts from the bar's x of -355. Thirty steps of 1/60 s reach 0.5 s, and the 1e-9 margin
    // keeps rounding in the summed steps from adding a thirty-first.
    double furthest = -355;
    while (env.time.now_seconds() < 0.5 - 1e-9) {
        env.time.advance(1.0 / 60);
        furthest = std::max(furthest, bar->presented_frame().x);
    }
    EXPECT_GT(furthest, 0) << "a spring damped at 0.5 swings past its target";
    EXPECT_NEAR(env.time.now_seconds(), 0.5, 1e-6);
    // At exactly the duration the spring rests on its target, with no swing left over.
    EXPECT_EQ(bar->presented_frame(), (Rect{0, 100, 375, 87.5}));
}

TEST_F(Animations, DelayAlphaAndTransformMoveTogether) {
    auto window = shown_window();
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    window->add_subview(view);
    AnimationOptions options;
    options.duration = 0.2;
    options.delay = 0.1;
    animate(options, [&] {
        view->set_alpha(0);
        view->set_transform(Transform::scale(2, 2));
    });
    // At the end of the 0.1 s delay nothing has moved yet. By 0.3 s, alpha and transform have both
    // reached their targets.
    env.time.advance(0.1);
    EXPECT_NEAR(view->presented_alpha(), 1, 1e-3);
    env.time.advance(0.2);
    EXPECT_EQ(view->presented_alpha(), 0);
    EXPECT_EQ(view->presented_transform(), Transform::scale(2, 2));
}

TEST_F(Animations, ALaterChangeCutsAnAnimationShort) {
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    std::optional<bool> first;
    // The 1.0 s move is halfway through when an unanimated set_center replaces it.
    animate(1.0, [&] { view->set_center({100, 100}); }, [&](bool done) { first = done; });
    env.time.advance(0.5);
    view->set_center({0, 0});
    settle();
    EXPECT_EQ(first, false);
    // A 10 x 10 view centred on (0, 0) has its origin at (-5, -5), so the later value wins
    // outright.
    EXPECT_EQ(view->presented_frame(), (Rect{-5, -5, 10, 10}));
}

TEST_F(Animations, AnAnimationInsideAnotherKeepsItsOwnTiming) {
    auto outer = std::make_shared<View>(Rect{0, 0, 10, 10});
    auto inner = std::make_shared<View>(Rect{0, 0, 10, 10});
    // The inner 0.2 s animation starts while the outer 1.0 s block is open, yet it keeps its own
    // duration.
    animate(1.0, [&] {
        animate(0.2, [&] { inner->set_alpha(0); });
        outer->set_alpha(0);
    });
    env.time.advance(0.2);
    EXPECT_EQ(inner->presented_alpha(), 0);
    // At 0.2 s the outer fade has used only a fifth of its second, so alpha is still above one
    // half.
    EXPECT_GT(outer->presented_alpha(), 0.5);
    env.time.advance(0.8);
    EXPECT_EQ(outer->presented_alpha(), 0);
}

TEST_F(Animations, AZeroDurationAppliesAtOnceAndStillCompletes) {
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    std::optional<bool> finished;
    // With zero duration the presented value changes at once, and the completion still runs, with
    // true, once settle() is called.
    animate(0, [&] { view->set_alpha(0.5); }, [&](bool done) { finished = done; });
    EXPECT_EQ(view->presented_alpha(), 0.5);
    settle();
    EXPECT_EQ(finished, true);
}

TEST_F(Animations, ARepeatingTimerKeepsItsScheduleUntilInvalidated) {
    std::vector<double> fired;
    // Fires at 0.1, 0.2 and 0.3 s, then invalidates itself from inside its own callback. Advancing
    // a full second checks that no fourth firing comes.
    auto timer = Timer::schedule(0.1, true, [&](Timer& self) {
        fired.push_back(env.time.now_seconds());
        if (fired.size() == 3) self.invalidate();
    });
    env.time.advance(1);
    ASSERT_EQ(fired.size(), 3u);
    // The third firing lands on 0.3 s to within 1e-9, so the schedule does not drift.
    EXPECT_NEAR(fired[2], 0.3, 1e-9);
    EXPECT_FALSE(timer->valid());
}

TEST_F(Animations, DelayedCallsRunOnTimeUnlessCancelled) {
    std::vector<int> ran;
    {
        // Calls 1 and 2 share a 0.5 s time. Only the cancelled one is skipped, and cancel returns
        // true for an id it handed out.
        DelayedCalls calls;
        calls.after(0.5, [&] { ran.push_back(1); });
        const TaskId second = calls.after(0.5, [&] { ran.push_back(2); });
        calls.after(2, [&] { ran.push_back(3); });
        EXPECT_TRUE(calls.cancel(second));
        env.time.advance(0.5);
        EXPECT_EQ(ran, std::vector<int>{1});
        // Call 3, due at 2 s, is still pending when calls is destroyed at the end of this scope,
        // and it never runs.
        EXPECT_TRUE(calls.pending());
    }
    env.time.advance(2);
    EXPECT_EQ(ran, std::vector<int>{1});

    DelayedCalls calls;
    calls.after(0.1, [&] { ran.push_back(4); });
    // cancel_all drops the pending call while the object itself lives on.
    calls.cancel_all();
    env.time.advance(1);
    EXPECT_EQ(ran, std::vector<int>{1});
}

TEST(SpringCurve, StartsAtRestAndLandsExactly) {
    // For under- and over-damped springs alike, progress over a 0.5 s duration is exactly 0 at the
    // start and exactly 1 at the end. It is already within 0.01 of 1 one millisecond before the
    // end.
    for (const double damping : {0.2, 0.5, 1.0, 2.0}) {
        const Spring spring{damping, 0};
        EXPECT_EQ(spring_progress(spring, 0.5, 0), 0);
        EXPECT_EQ(spring_progress(spring, 0.5, 0.5), 1);
        EXPECT_NEAR(spring_progress(spring, 0.5, 0.499), 1, 0.01) << damping;
    }
    // ease_in_out passes through the midpoint, while ease_in lags below it at half time.
    EXPECT_NEAR(curve_progress(AnimationCurve::ease_in_out, 0.5), 0.5, 1e-9);
    EXPECT_LT(curve_progress(AnimationCurve::ease_in, 0.5), 0.5);
}

} // namespace
} // namespace qn::platform::ui::testing
