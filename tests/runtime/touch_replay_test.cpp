/*
 * Replays taps and drags through the touch sender and touch process on a simulated device,
 * capturing each dispatched digitizer event as a timed line. TimedTouches stands in for the HID
 * event system and turns each event into a "down", "move" or "up" at screen points; the fixture
 * also records the sender's begin and end signals as lines. The fixture puts the game in front,
 * pushes settings that it pops at the end, and resets the shared finger and process, since both
 * outlive a test. Tests drive virtual time to follow the steps, interrupt replays, replace their
 * routes and feed fixed random draws.
 */
#include "tweak/runtime/touch-process.h"
#include "tweak/runtime/touch-sender.h"

#include "qn/jailbreak/simulate-touch.h"
#include "qn/platform/hid_events.h"
#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"
#include "tweak/model/settings.h"

#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qn;
namespace hid = platform::hid;
using platform::simulated::SimulatedDevice;
using Lines = std::vector<std::string>;

// The simulated device's screen in points.
constexpr double kWidth = 375;
// Digitizer events carry x and y as fractions of the screen, and scaling by these sizes gives
// points, so an x of 0.5 reads as 187.5.
constexpr double kHeight = 667;

// Formats one line such as "down 100.0,200.0 @0.120", with one decimal for points and milliseconds
// for the time.
std::string line(const char* what, const Point& point, double at) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %.1f,%.1f @%.3f", what, point.x, point.y, at);
    return text;
}

// Turns the dispatched digitizer events back into finger phases at screen
// points, stamped with the time since the test's origin.
class TimedTouches final : public hid::EventSystem {
public:
    explicit TimedTouches(std::function<double()> now) : now_(std::move(now)) {}

    bool can_set_sender_id() override { return true; }
    bool dispatch(const hid::DigitizerEvent& event) override {
        const char* phase = event.event_mask == 0x23 ? "down" : event.event_mask == 0x04 ? "move" : "up";
        lines.push_back(line(phase, {event.x * kWidth, event.y * kHeight}, now_()));
        // The hook runs after the line is stored, so a test can change the device the moment a
        // given phase lands.
        if (then) then(lines.back());
        return true;
    }
    // Returns a bare subscription; the callback passed in is dropped.
    std::unique_ptr<platform::Subscription> register_event_callback(hid::EventCallback) override {
        return std::make_unique<platform::Subscription>();
    }

    Lines lines;
    // What the person does as each event lands, told its line.
    std::function<void(const std::string& line)> then;

private:
    std::function<double()> now_;
};

class TouchReplayTest : public ::testing::Test {
protected:
    TouchReplayTest() {
        // The replay lifts early once the game leaves the front, so each test starts with the game
        // there.
        put_game_in_front();
        // Pushed here and popped in the destructor, so a test's setting changes stay within that
        // test.
        g_game_settings.push();
        g_game_settings.game_type = GameType::TOS;
        g_game_settings.personate = false;
        // A tap's last two gaps match this value: moves at 0.020 and 0.070, then the lift at
        // 0.120.
        g_game_settings.preferences.min_move = 0.05;
        g_game_settings.layout.rune_width = 100;
        g_app_settings = AppSettings{};

        // The finger and the replay live for the process: start each test idle.
        jailbreak::SimulateTouch::simulate({0, 0, jailbreak::SimulateTouch::lifted});
        // Cleared after the lift, so any event the lift dispatched is not counted.
        touches.lines.clear();
        auto& process = TouchProcess::get();
        process.reset();
        process.first = 0;
        process.last = {};

        auto& sender = TouchSender::instance();
        // Each signal is noted with its point and the time since origin.
        connections.emplace_back(sender.will_begin_simulate_signal.connect(recorder("will_begin")));
        connections.emplace_back(sender.begin_simulate_signal.connect(recorder("begin")));
        connections.emplace_back(sender.will_ended_simulate_signal.connect(recorder("will_ended")));
        connections.emplace_back(sender.ended_simulate_signal.connect(recorder("ended")));
    }

    ~TouchReplayTest() override {
        // Restores the sender's own random source, so draws set by a test do not carry over.
        TouchSender::instance().set_random_source({});
        g_app_settings = AppSettings{};
        g_game_settings.pop();
    }

    std::function<void(const Point&)> recorder(const char* name) {
        return [this, name](const Point& point) { signals.push_back(line(name, point, now())); };
    }

    void put_game_in_front() {
        env.device.change([](SimulatedDevice::State& s) {
            s.front = SimulatedDevice::Application{412, "com.madhead.tos", "/var/mobile/Containers/Data/Application/0A1B"};
        });
    }

    // What takes the game's place in front: no app, another game, or the
    // same game launched again as a new process.
    static std::vector<std::function<void(SimulatedDevice::State&)>> leavings() {
        // The third entry keeps the game's bundle but has a new pid, 414 against 412, so it counts
        // as leaving too.
        return {
            [](SimulatedDevice::State& s) { s.front.reset(); },
            [](SimulatedDevice::State& s) {
                s.front = SimulatedDevice::Application{413, "jp.gungho.pad", "/var/mobile/Containers/Data/Application/0A1C"};
            },
            [](SimulatedDevice::State& s) {
                s.front = SimulatedDevice::Application{414, "com.madhead.tos", "/var/mobile/Containers/Data/Application/0A1B"};
            },
        };
    }

    // Times are measured from origin, which restart_recording sets, so each case in a loop starts
    // at 0.000.
    double now() const { return env.time.now_seconds() - origin; }

    // The next replay's times count from now.
    void restart_recording() {
        origin = env.time.now_seconds();
        touches.lines.clear();
        signals.clear();
    }

    void finish() {
        // Waits up to 30 s for the replay to stop, then 0.5 s more so the final lift and signals
        // land.
        ASSERT_TRUE(env.time.run_until([] { return !TouchProcess::get().running; }, 30));
        env.time.advance(0.5);
    }

    // Each draw the sender asks for takes the next value in the given order.
    static void draw(std::deque<int> values) {
        TouchSender::instance().set_random_source([values]() mutable {
            const int value = values.front();
            values.pop_front();
            return value;
        });
    }

    platform::simulated::Environment env;
    double origin = 0;
    TimedTouches touches{[this] { return now(); }};
    // Installs touches as the HID event system. Being declared after touches, it is destroyed
    // first, so the services never point at a destroyed object.
    platform::ScopedServices installed{{.hid_event_system = &touches}};
    Lines signals;
    std::vector<boost::signals2::scoped_connection> connections;
};

TEST_F(TouchReplayTest, ATapTouchesTwiceAndLiftsAfterTheMinimumMove) {
    TouchSender::instance().click({100, 200});
    finish();
    // Down at 0, a first move at 0.020, another at 0.070 after the minimum move, and the lift 0.05
    // s later.
    EXPECT_EQ(touches.lines, (Lines{"down 100.0,200.0 @0.000", "move 100.0,200.0 @0.020", "move 100.0,200.0 @0.070",
                                    "up 100.0,200.0 @0.120"}));
    // Before any drag the begin signal fires at the first step, at (0, 0).
    EXPECT_EQ(signals, (Lines{"will_begin 100.0,200.0 @0.000", "begin 0.0,0.0 @0.020", "will_ended 100.0,200.0 @0.070",
                              "ended 100.0,200.0 @0.070"}));
}

TEST_F(TouchReplayTest, ADragStepsThroughItsPointsAndLiftsAfterTheLast) {
    auto& sender = TouchSender::instance();
    // Four points over 2 s with a 0.075 s floor give a step of 0.1 s. The moves run from 0.020 to
    // the last point at 0.320, and the lift comes at 0.420.
    sender.simulate({{10, 20}, {30, 40}, {50, 60}, {70, 80}}, 2.0f, 0.075f);
    // Every queued event of one replay shares touch id 1.
    for (const auto& event : TouchProcess::get().queue) EXPECT_EQ(event.touch_id, 1);

    env.time.advance(0.1);
    // A tap and a drag asked for while the first drag runs are not played; the lines hold only the
    // first drag.
    sender.click({300, 300});
    sender.simulate({{300, 300}, {310, 310}}, 2.0f, 0.075f);
    finish();

    EXPECT_EQ(touches.lines, (Lines{"down 10.0,20.0 @0.000", "move 10.0,20.0 @0.020", "move 30.0,40.0 @0.120",
                                    "move 50.0,60.0 @0.220", "move 70.0,80.0 @0.320", "up 70.0,80.0 @0.420"}));
    EXPECT_EQ(signals, (Lines{"will_begin 10.0,20.0 @0.000", "begin 30.0,40.0 @0.220", "will_ended 70.0,80.0 @0.320",
                              "ended 70.0,80.0 @0.320"}));
}

TEST_F(TouchReplayTest, ATapStartedOnAWorkQueueStepsOnTheMainQueue) {
    // Started off the main queue, the tap still plays with the same timing.
    std::thread worker = env.time.start_worker([] { TouchSender::instance().click({100, 200}); });
    worker.join();
    finish();
    EXPECT_EQ(touches.lines, (Lines{"down 100.0,200.0 @0.000", "move 100.0,200.0 @0.020", "move 100.0,200.0 @0.070",
                                    "up 100.0,200.0 @0.120"}));
}

TEST_F(TouchReplayTest, TheStepTimeFollowsTheDurationWithinItsBounds) {
    struct Case {
        std::size_t points;
        float duration;
        float min_step;
        float step;
    };
    // The cases expect duration / points held between min_step and 0.1. So 2.0/2 and 2.0/10 fall
    // to 0.1, 2.0/30 ≈ 0.067 rises to 0.075, and 2.0/100 = 0.02 rises to 0.03.
    const Case cases[] = {
        {2, 2.0f, 0.075f, 0.1f},
        {100, 2.0f, 0.03f, 0.03f},
        {30, 2.0f, 0.075f, 0.075f},
        {10, 2.0f, 0.075f, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        std::vector<Point> route;
        for (std::size_t i = 0; i < c.points; ++i)
            route.emplace_back(10.0 + 30.0 * static_cast<double>(i % 10), 10.0 + 30.0 * static_cast<double>(i / 10));
        TouchSender::instance().simulate(route, c.duration, c.min_step);
        const auto& queue = TouchProcess::get().queue;
        // One queued event per route point, each with that step as its delay.
        ASSERT_EQ(queue.size(), c.points);
        for (const auto& event : queue) EXPECT_EQ(event.delay, c.step);
        finish();
    }
}

TEST_F(TouchReplayTest, OnlyPadStartsWithADownUpDown) {
    struct Case {
        GameType game;
        Lines start;
    };
    // Only PAD taps first: down, up at 0.250, down again at 0.500, then the first move 0.020
    // later. The other types make their first move 0.020 after a single down.
    const Case cases[] = {
        {GameType::PAD,
         {"down 10.0,20.0 @0.000", "up 10.0,20.0 @0.250", "down 10.0,20.0 @0.500", "move 10.0,20.0 @0.520"}},
        {GameType::PADW, {"down 10.0,20.0 @0.000", "move 10.0,20.0 @0.020"}},
        {GameType::PAD7x6, {"down 10.0,20.0 @0.000", "move 10.0,20.0 @0.020"}},
        {GameType::PAD5x4, {"down 10.0,20.0 @0.000", "move 10.0,20.0 @0.020"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.game));
        g_game_settings.game_type = c.game;
        restart_recording();
        TouchSender::instance().simulate({{10, 20}, {30, 40}}, 2.0f, 0.075f);
        finish();
        // Only each replay's opening lines are compared.
        ASSERT_GE(touches.lines.size(), c.start.size());
        EXPECT_EQ(Lines(touches.lines.begin(), touches.lines.begin() + static_cast<long>(c.start.size())), c.start);
    }
}

TEST_F(TouchReplayTest, AReplacementAtTheLastPointGoesOnFromTheFingersCellWithoutALift) {
    auto& sender = TouchSender::instance();
    bool replaced = false;
    // replaced lets the handler act only once, so the replay's second will_ended, at 110,120, ends
    // it.
    boost::signals2::scoped_connection replan = sender.will_ended_simulate_signal.connect([&](const Point& at) {
        if (replaced) return;
        replaced = true;
        // The new route starts at the finger's point, which is not stepped to again; the next move
        // goes to 90,100 at 0.320.
        sender.replace({at, {90, 100}, {110, 120}}, 0.05f);
    });
    sender.simulate({{10, 20}, {30, 40}, {50, 60}}, 2.0f, 0.075f);
    finish();

    EXPECT_EQ(touches.lines, (Lines{"down 10.0,20.0 @0.000", "move 10.0,20.0 @0.020", "move 30.0,40.0 @0.120",
                                    "move 50.0,60.0 @0.220", "move 90.0,100.0 @0.320", "move 110.0,120.0 @0.420",
                                    "up 110.0,120.0 @0.520"}));
    // will_ended fires for the last step of each route, the first route's and the replacement's.
    EXPECT_EQ(signals, (Lines{"will_begin 10.0,20.0 @0.000", "begin 30.0,40.0 @0.220", "will_ended 50.0,60.0 @0.220",
                              "will_ended 110.0,120.0 @0.420", "ended 110.0,120.0 @0.420"}));
}

TEST_F(TouchReplayTest, AnEmptyReplacementEndsTheReplayWithoutAnotherStep) {
    auto& sender = TouchSender::instance();
    boost::signals2::scoped_connection replan =
        sender.begin_simulate_signal.connect([&](const Point&) { sender.replace({}, 0.05f); });
    sender.simulate({{10, 20}, {30, 40}, {50, 60}}, 2.0f, 0.075f);
    finish();

    EXPECT_EQ(touches.lines, (Lines{"down 10.0,20.0 @0.000", "move 10.0,20.0 @0.020", "move 30.0,40.0 @0.120"}));
    EXPECT_TRUE(TouchProcess::get().queue.empty());
}

// Under a window the finger lifts where the step put it; once the game has
// left the front no touch but the lift follows, where the finger is.
TEST_F(TouchReplayTest, TheReplayAbortsWhenAWindowIsShownOrTheGameLeaves) {
    // Both cases interrupt at 0.15 s. Under a window the 0.220 step still moves and the lift comes
    // at 0.320. Once the game has left, the finger lifts at 30,40 at 0.220 instead of stepping.
    const Lines under_the_window = {"down 10.0,20.0 @0.000", "move 10.0,20.0 @0.020", "move 30.0,40.0 @0.120",
                                    "move 50.0,60.0 @0.220", "up 50.0,60.0 @0.320"};
    const Lines game_gone = {"down 10.0,20.0 @0.000", "move 10.0,20.0 @0.020", "move 30.0,40.0 @0.120",
                             "up 30.0,40.0 @0.220"};
    struct Case {
        std::function<void()> interrupt;
        Lines touched;
        std::string ended;
    };
    // One window case, then one case for each way of leaving.
    std::vector<Case> cases = {{[] { g_app_settings.window_shown = true; }, under_the_window, "ended 50.0,60.0 @0.220"}};
    for (const auto& leave : leavings())
        cases.push_back({[this, leave] { env.device.change(leave); }, game_gone, "ended 30.0,40.0 @0.220"});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        restart_recording();
        TouchSender::instance().simulate({{10, 20}, {30, 40}, {50, 60}, {70, 80}}, 2.0f, 0.075f);
        env.time.advance(0.15);
        cases[i].interrupt();
        finish();
        EXPECT_EQ(touches.lines, cases[i].touched);
        EXPECT_EQ(signals.back(), cases[i].ended);
        // Undoes the interruption before the next case.
        g_app_settings.window_shown = false;
        put_game_in_front();
    }
}

// The game leaves during PAD's start tap: the finger does not come down
// again on what is in front, and the first step ends the replay.
TEST_F(TouchReplayTest, APadReplayWhoseGameLeavesDuringItsStartTapTouchesNothingMore) {
    g_game_settings.game_type = GameType::PAD;
    for (const auto& leave : leavings()) {
        restart_recording();
        // The game leaves the front as the start tap's finger lifts at 0.250.
        touches.then = [this, leave](const std::string& line) {
            if (line.starts_with("up ")) env.device.change(leave);
        };
        TouchSender::instance().simulate({{10, 20}, {30, 40}, {50, 60}}, 2.0f, 0.075f);
        touches.then = {};
        finish();
        // No second down follows the lift, and ended comes at 0.520 at the start point, where the
        // first move would have fallen.
        EXPECT_EQ(touches.lines, (Lines{"down 10.0,20.0 @0.000", "up 10.0,20.0 @0.250"}));
        EXPECT_EQ(signals, (Lines{"will_begin 10.0,20.0 @0.000", "ended 10.0,20.0 @0.520"}));
        // Puts the game back so the next way of leaving starts from it.
        put_game_in_front();
    }
}

TEST_F(TouchReplayTest, AReplayEndedNowLiftsItsFingerWhereItIsAndNothingFollows) {
    // Ended at 0.01, the tap lifts before its first move; ended at 0.03, it lifts after that move.
    const struct {
        double after;
        Lines touched;
    } cases[] = {
        {0.01, {"down 100.0,200.0 @0.000", "up 100.0,200.0 @0.010"}},
        {0.03, {"down 100.0,200.0 @0.000", "move 100.0,200.0 @0.020", "up 100.0,200.0 @0.030"}},
    };
    for (const auto& c : cases) {
        restart_recording();
        TouchSender::instance().click({100, 200});
        env.time.advance(c.after);
        // end_now clears running at once and lifts the finger in place. Over the next 0.5 s
        // nothing more is dispatched, and ended is stamped at the moment of the call.
        TouchProcess::get().end_now();
        EXPECT_FALSE(TouchProcess::get().running);
        env.time.advance(0.5);
        EXPECT_EQ(touches.lines, c.touched);
        EXPECT_EQ(signals.back(), line("ended", {100, 200}, c.after));
    }
}

TEST_F(TouchReplayTest, TheHumanLikeModeJittersAndBreaksLongJumps) {
    g_game_settings.personate = true;
    // x, y and delay of each point; a mid point's x and y after its point's.
    draw({0, 99, 20, 50, 50, 0, 60, 40, 50, 50, 99});
    TouchSender::instance().simulate({{100, 100}, {400, 100}, {410, 100}}, 2.0f, 0.05f);

    struct Expected {
        double x;
        double y;
        float delay;
    };
    // The 300-point jump from the first point gets a mid point with a 0.01 s delay, while the
    // 10-point step to 410 gets none. Draws of 50 leave a coordinate unmoved, so the second point
    // stays at 400,100.
    const Expected expected[] = {
        {95, 104.9, 0.11f},
        {247.6, 102.35, 0.01f},
        {400, 100, 0.1f},
        {410, 100, 0.1495f},
    };
    const auto& process = TouchProcess::get();
    ASSERT_EQ(process.queue.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(process.queue[i].point.x, expected[i].x, 1e-9);
        EXPECT_NEAR(process.queue[i].point.y, expected[i].y, 1e-9);
        EXPECT_FLOAT_EQ(process.queue[i].delay, expected[i].delay);
    }
    // The mid point counts: the begin signal fires a step later, at the second route point.
    EXPECT_EQ(process.first, 3u);
    finish();
    ASSERT_GE(signals.size(), 2u);
    // Only the signal's text up to the time is compared.
    EXPECT_EQ(signals[1].substr(0, signals[1].find('@')), "begin 400.0,100.0 ");
}

TEST_F(TouchReplayTest, AHumanLikeReplacementScalesItsMidDelayAndNeverBreaksItsFirstPoint) {
    g_game_settings.personate = true;
    TouchSender::instance().set_random_source([] { return 50; });
    auto& process = TouchProcess::get();
    // The replacement drops the point already queued, so the queue then holds only the new route
    // and its mid point.
    process.queue.push_back({1, {900, 900}, 0.1f});
    TouchSender::instance().replace({{100, 100}, {400, 100}}, 0.05f);

    ASSERT_EQ(process.queue.size(), 3u);
    EXPECT_EQ(process.queue[0].point, (Point{100, 100}));
    // Draws of 50 leave the mid point at the exact middle of 100 and 400.
    EXPECT_EQ(process.queue[1].point, (Point{250, 100}));
    // The mid delay is 0.01 s scaled by 0.125, the delay the last point gets.
    EXPECT_FLOAT_EQ(process.queue[1].delay, 0.01f * 0.125f);
    EXPECT_FLOAT_EQ(process.queue[2].delay, 0.125f);
    // first is 0 after the replacement, where the human-like simulate above left it at 3.
    EXPECT_EQ(process.first, 0u);
}

} // namespace
