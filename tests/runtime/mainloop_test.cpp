// The loop on a simulated device: tips, alerts and touches read in order on
// virtual time.
#include "tests/runtime/loop_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace qn::test {
namespace {

using Shown = UIHandlerBridge::Shown;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Fixture for the loop on the simulated device, with helpers that read back results and finger
// downs on virtual time.
class MainloopTest : public LoopTest {
protected:
    // Counts the shown tips that begin with "combo", one for each result a pass has planned.
    static long combo_lines() {
        const auto tips = shown();
        return std::count_if(tips.begin(), tips.end(), [](const std::string& tip) { return tip.starts_with("combo"); });
    }

    // Runs until the finger has gone down `times` times; the time of the last.
    static double run_until_finger_down(std::size_t times = 1, double seconds = 30) {
        // ASSERT_TRUE cannot be used in a function that returns double, so a timeout is recorded
        // as a failure and the time reached is still returned. The wait is counted in virtual
        // seconds and defaults to 30.
        EXPECT_TRUE(time().run_until([&] { return finger_downs().size() >= times; }, seconds));
        return time().now_seconds();
    }
};

TEST_F(MainloopTest, RepeatingLoopPlaysFiveResultsThenEnds) {
    show_board(board(kBoard));
    g_game_settings.run_times = 1;
    const double started = time().now_seconds();
    // Moments are the noted tips and finger phases ("down", "up") in order, each with its time.
    // They are collected until "Not in the game" appears, for at most 120 virtual seconds. The 10
    // s after that let any trailing work finish.
    const auto moments =
        run_noting([] { loop().start(1.0); }, [] { return count_shown("Not in the game") > 0; }, 120);
    time().advance(10);

    // First tick, the pass job, the planning job, a one-second stability
    // wait, then the replay 0.1 s after the result.
    ASSERT_GE(moments.size(), 5u);
    EXPECT_EQ(moments[0].what, "start mainloop");
    EXPECT_EQ(moments[1].what, "Decoding...");
    EXPECT_EQ(moments[2].what, "Normal planning...");
    EXPECT_THAT(moments[3].what, StartsWith("combo"));
    EXPECT_EQ(moments[4].what, "down");
    // The first pass begins one full period after start, so with start(1.0) Decoding is noted at
    // started + 1.0.
    EXPECT_NEAR(moments[1].time - started, 1.0, 1e-9);
    // Worked: 0.016 + 0.016 + 1.0 + 0.1 = 1.132 s from Decoding to the finger going down.
    EXPECT_NEAR(moments[4].time - moments[1].time, 0.016 + 0.016 + 1.0 + 0.1, 1e-6);

    // Each later pass starts after the lift and after the settling delay: at
    // least 0.2 s per combo and 0.5 s for the one layer past the replay's start.
    std::optional<double> replay_started;
    std::optional<double> lifted;
    int results = 0;
    for (const auto& moment : moments) {
        // A down comes 0.1 s after its result, so subtracting 0.1 gives the moment the replay
        // began.
        if (moment.what == "down") replay_started = moment.time - 0.1;
        if (moment.what == "up") lifted = moment.time;
        if (moment.what.starts_with("combo")) ++results;
        // Only Decoding tips that come after a first replay are checked, because the first pass
        // has no replay before it.
        if (moment.what != "Decoding..." || !replay_started) continue;
        ASSERT_TRUE(lifted);
        EXPECT_GT(moment.time, *lifted);
        // Worked: 0.5 + 6 × 0.2 = 1.7 s from the replay's start, six being the most combos this
        // board gives.
        EXPECT_GE(moment.time - *replay_started, 0.5 + 6 * 0.2);
    }
    // Five passes run, each planned and replayed once, and the chain closes with a single "Not in
    // the game" as the last tip.
    EXPECT_EQ(results, 5);
    EXPECT_EQ(finger_downs().size(), 5u);
    EXPECT_EQ(count_shown("Decoding..."), 5);
    EXPECT_EQ(count_shown("Not in the game"), 1) << "the tick chain ends";
    EXPECT_EQ(shown().back(), "Not in the game");
}

TEST_F(MainloopTest, StabilityWaitIsTheTimerInWholeSeconds) {
    struct Case {
        double timer;
        double wait;
    };
    // Each case pairs a timer with its whole-second wait: 2.7 waits 2.0, 1.0 waits 1.0 and 0.5
    // waits nothing.
    for (const Case c : {Case{2.7, 2.0}, Case{1.0, 1.0}, Case{0.5, 0.0}}) {
        SCOPED_TRACE(c.timer);
        // Cleared so that run_until_finger_down, which waits for one down, counts only this case's
        // touch.
        loop_device().touches.clear();
        show_board(board(kBoard));
        g_game_settings.preferences.mainloop_timer = c.timer;
        const double started = time().now_seconds();
        loop().start_once();
        // Worked for a timer of 2.7: 0.016 + 0.016 + 2.0 + 0.1 = 2.132 s from start_once to the
        // down.
        EXPECT_NEAR(run_until_finger_down() - started, 0.016 + 0.016 + c.wait + 0.1, 1e-6);
        // Lets the pass finish before the next case changes the timer.
        time().advance(10);
    }
}

TEST_F(MainloopTest, StartWithAZeroPeriodSchedulesNoTick) {
    show_board(board(kBoard));
    // A period of 1e-8 s is treated as zero. The loop announces its start, and no tick follows in
    // the next 10 s.
    loop().start(1e-8);
    time().advance(10);
    EXPECT_THAT(shown(), ElementsAre("start mainloop"));
}

TEST_F(MainloopTest, StopWhileAPassIsQueuedRejectsItsAnalysis) {
    show_board(board(kBoard));
    loop().start_once();
    // The stop comes before virtual time moves. The pass that start_once queued therefore runs
    // after the stop and rejects its analysis instead of decoding.
    loop().stop();
    time().advance(5);
    EXPECT_THAT(shown(), ElementsAre("start once", "stop mainloop", "Reject, skip this analysis"));
}

// Once a stop has cut the re-check's wait, the pass reads the screen no
// more: its result is stale, whatever the board shows by then.
TEST_F(MainloopTest, StopAfterTheSearchRejectsTheResult) {
    // Each case clears the tips so they stand alone. Both cases expect the same four tips and no
    // touch.
    for (const bool board_changes : {false, true}) {
        SCOPED_TRACE(board_changes);
        watch().clear();
        show_board(board(kBoard));
        g_game_settings.tos.frozen_runes = true; // one more second before the re-check
        loop().start_once();
        ASSERT_TRUE(run_until_tip("Normal planning..."));
        time().advance(1.5); // the search is done, the re-check waits
        loop().stop();
        // A different board, shown only after the stop.
        if (board_changes) show_board(board("LDHRBG\nBGLDHR\nRBGLDH\nBGLDHR\nRBGLDH\n"));
        // Waits up to 5 s for the pass to give up; the stop already cut the re-check's wait.
        ASSERT_TRUE(time().run_until([] { return loop().at_rest(); }, 5));
        EXPECT_THAT(shown(),
                    ElementsAre("start once", "Normal planning...", "stop mainloop", "Reject, skip this result"));
        EXPECT_THAT(finger_downs(), IsEmpty());
    }
}

// A stop drops what the loop had pending: at rest at once, not at the next tick.
TEST_F(MainloopTest, AStopBetweenTicksDropsTheNextTick) {
    show_board(board(kBoard));
    // With a 20 s period the next tick falls at 20 s, so stopping at 0.5 s leaves that tick
    // pending.
    loop().start(20.0);
    time().advance(0.5);
    loop().stop();
    EXPECT_TRUE(loop().at_rest());
    // The 30 s run past the point where that tick would have fired; only the start and stop tips
    // appear.
    time().advance(30);
    EXPECT_THAT(shown(), ElementsAre("start mainloop", "stop mainloop"));
}

TEST_F(MainloopTest, AStopCutsThePassesWaitForTheBoardToSettle) {
    show_board(board(kBoard));
    // A 20 s timer makes the stability wait 20 whole seconds, so the pass is still waiting one
    // second after planning.
    g_game_settings.preferences.mainloop_timer = 20.0;
    loop().start_once();
    ASSERT_TRUE(run_until_tip("Normal planning..."));
    time().advance(1.0);
    ASSERT_FALSE(loop().at_rest()) << "the pass waits for the board to settle";
    loop().stop();
    // Rest within 0.1 s means the wait is checked for a stop in short slices rather than slept
    // through in one piece.
    EXPECT_TRUE(time().run_until([] { return loop().at_rest(); }, 0.1)) << "within one slice of its wait";
    time().advance(30);
    // The pass is rejected as an analysis and never replays.
    EXPECT_THAT(shown(), ElementsAre("start once", "Normal planning...", "stop mainloop", "Reject, skip this analysis"));
    EXPECT_THAT(finger_downs(), IsEmpty());
}

TEST_F(MainloopTest, AStopDropsAButtonsDelayedAction) {
    bool acted = false;
    // The action falls due after 1 s. Because stop() drops it, the flag stays false even after 5
    // s.
    loop().post_unless_stopped([&acted] { acted = true; }, 1.0);
    EXPECT_FALSE(loop().at_rest()) << "the action is under way";
    loop().stop();
    EXPECT_TRUE(loop().at_rest());
    time().advance(5);
    EXPECT_FALSE(acted);
}

// Once stopped, the settling after the last replay keeps the loop under way
// only for what waits for the board to rest.
TEST_F(MainloopTest, AfterAStopTheSettlingCountsOnlyForWhatWaitsForTheBoard) {
    show_board(board(kBoard));
    loop().start(1.0);
    // Waits for a lift: the last touch event whose first finger no longer touches. The empty
    // checks guard against no events and no fingers.
    ASSERT_TRUE(time().run_until(
        [] {
            const auto events = loop_device().touches.events();
            return !events.empty() && !events.back().fingers.empty() && !events.back().fingers.front().touch;
        },
        30));
    const double lifted = time().now_seconds();
    // Right after the lift the board is still settling, yet the stop brings the loop to rest at
    // once, so the settling alone no longer holds it.
    ASSERT_FALSE(loop().idle()) << "the board settles after the replay";
    loop().stop();
    EXPECT_TRUE(loop().at_rest());

    std::optional<double> waited;
    // A callback waiting on after_replay makes the settling count again until the callback has
    // run, at least 0.5 s after the lift.
    loop().after_replay([&waited] { waited = time().now_seconds(); });
    EXPECT_FALSE(loop().at_rest());
    ASSERT_TRUE(time().run_until([&waited] { return waited.has_value(); }, 30));
    EXPECT_GE(*waited - lifted, 0.5) << "the settling went on for it";
    EXPECT_TRUE(loop().at_rest());
}

TEST_F(MainloopTest, StartOnceDuringTheLoopRejectsThePassTheLoopQueued) {
    show_board(board(kBoard));
    loop().start(1.0);
    ASSERT_TRUE(run_until_tip("Decoding..."));
    // By the time Decoding shows, the loop has queued its own pass. start_once rejects that pass,
    // and only one planning runs before the finger goes down.
    loop().start_once();
    run_until_finger_down();
    EXPECT_EQ(count_shown("Reject, skip this analysis"), 1);
    EXPECT_EQ(count_shown("Normal planning..."), 1);
}

TEST_F(MainloopTest, MinimumAndTargetComboSetTheLimit) {
    struct Case {
        std::uint8_t min_combo;
        std::uint8_t target_combo;
        bool stops;
    };
    // The board gives at most six combos.
    for (const Case c : {Case{7, 0, true}, Case{7, 4, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(::testing::Message() << "min " << int(c.min_combo) << " target " << int(c.target_combo));
        // Tips and touches are cleared so each case is judged alone.
        watch().clear();
        loop_device().touches.clear();
        show_board(board(kBoard));
        g_game_settings.preferences.min_combo = c.min_combo;
        g_game_settings.target_combo = c.target_combo;
        loop().start(1.0);
        time().advance(10);
        if (c.stops) {
            EXPECT_THAT(shown(), Contains("stop mainloop"));
            EXPECT_THAT(shown(), Contains("Solution less then min combo"));
            EXPECT_THAT(shown(), Not(Contains("Not in the game"))) << "the stop dropped the next tick";
            // The single alert names the combo found, 0 to 6, against the minimum of 7.
            EXPECT_THAT(shown(Shown::Alert), ElementsAre(MatchesRegex("Solution less then min combo\\.\ncombo [0-6]min 7")));
            EXPECT_THAT(finger_downs(), IsEmpty());
        } else {
            EXPECT_THAT(shown(Shown::Alert), IsEmpty());
            EXPECT_THAT(finger_downs(), Not(IsEmpty()));
        }
        // Cleanup between cases: stop the loop, answer the alert and let the timers run out.
        loop().stop();
        qn::testing::OverlayWatch::close_alerts();
        time().advance(10);
    }
}

TEST_F(MainloopTest, PlanningModeReplaysOnlyAfterConfirmation) {
    show_board(board(kBoard));
    g_game_settings.planning_mode = true;
    loop().start_once();
    // In planning mode the pass shows a confirmation alert instead of replaying. The alert gives
    // the six-combo maximum, the search time with three decimals and the step count.
    ASSERT_TRUE(time().run_until([] { return qn::testing::OverlayWatch::alert_shown(); }, 10));
    EXPECT_THAT(shown(Shown::ConfirmAlert),
                ElementsAre(MatchesRegex("board max combo : 6\n.*alogritm time: [0-9]+\\.[0-9]{3}\nstep : [0-9]+\n.*")));
    time().advance(5);
    EXPECT_THAT(finger_downs(), IsEmpty());

    // Button 1 confirms, and the finger goes down exactly 1.5 s after the press.
    const double confirmed = time().now_seconds();
    qn::testing::OverlayWatch::press_alert_button(1);
    EXPECT_NEAR(run_until_finger_down() - confirmed, 1.5, 1e-6);
}

// The game launched again is another process: a route planned on the
// screen of the one before is withdrawn when its replay falls due, or its
// confirmation is answered, and no touch reaches the new one.
TEST_F(MainloopTest, ARouteIsPlayedOnlyOnTheAppWhoseScreenItWasPlannedOn) {
    // Runs with and without planning mode. Each case clears tips and touches and watches the
    // loop's planned and withdrawn route signals.
    for (const bool planning_mode : {false, true}) {
        SCOPED_TRACE(planning_mode);
        watch().clear();
        loop_device().touches.clear();
        show_board(board(kBoard));
        g_game_settings.planning_mode = planning_mode;
        const RoutesTold planned(loop().route_signals().planned);
        const RoutesTold withdrawn(loop().route_signals().withdrawn);
        loop().start_once();
        // Waits until the route is planned. In planning mode that means the confirmation alert is
        // up; otherwise it means a route has come through the planned signal.
        ASSERT_TRUE(time().run_until(
            [&] { return planning_mode ? qn::testing::OverlayWatch::alert_shown() : !planned.routes().empty(); }, 10));
        // Another process comes to the front before the replay or the confirmation takes place.
        bring_to_front(kOtherGamePid);
        if (planning_mode) qn::testing::OverlayWatch::press_alert_button(1);
        time().advance(5);

        EXPECT_THAT(finger_downs(), IsEmpty());
        // Exactly one route was planned, on kGamePid, and it is confirmed only in planning mode.
        // The same route, matched by number, was withdrawn.
        ASSERT_EQ(planned.routes().size(), 1u);
        EXPECT_EQ(planned.routes().front().pid, kGamePid);
        EXPECT_EQ(planned.routes().front().confirmed, planning_mode);
        ASSERT_EQ(withdrawn.routes().size(), 1u);
        EXPECT_EQ(withdrawn.routes().front().number, planned.routes().front().number);
        EXPECT_THAT(shown(), Contains(StartsWith("Route withdrawn: combo : ")));
        // Puts the game back so the next case plans on it.
        bring_to_front(kGamePid);
    }
}

// Answered while another app is in front, a confirmation withdraws its
// route then: the route does not wait for its app to come back.
TEST_F(MainloopTest, AConfirmationAnsweredAwayFromItsAppWithdrawsTheRouteThen) {
    show_board(board(kBoard));
    g_game_settings.planning_mode = true;
    const RoutesTold withdrawn(loop().route_signals().withdrawn);
    loop().start_once();
    // Waits for both the alert and rest, so that only the answer can move the route.
    ASSERT_TRUE(time().run_until([] { return qn::testing::OverlayWatch::alert_shown() && loop().at_rest(); }, 10));
    bring_to_front(kOtherGamePid);
    qn::testing::OverlayWatch::press_alert_button(1);
    // Checked before any time advances, so it is the answer itself that withdraws the route.
    EXPECT_THAT(withdrawn.routes(), SizeIs(1)) << "withdrawn as it is answered";
    EXPECT_THAT(shown(), Contains(StartsWith("Route withdrawn: combo : ")));

    bring_to_front(kGamePid);
    // Even with its app back and the loop left to run, no touch follows.
    ASSERT_TRUE(time().run_until([] { return loop().at_rest(); }, 10));
    EXPECT_THAT(finger_downs(), IsEmpty()) << "nothing played on its app back in front";
}

TEST_F(MainloopTest, CancellingStopsTheLoopOnlyWithStopPlanningCancel) {
    // Button 0 cancels. With stop_planning_cancel the loop stops at once; without it, the next
    // tick decodes again. In neither case is anything replayed.
    for (const bool stop_planning_cancel : {true, false}) {
        SCOPED_TRACE(stop_planning_cancel);
        watch().clear();
        show_board(board(kBoard));
        g_game_settings.planning_mode = true;
        g_game_settings.preferences.stop_planning_cancel = stop_planning_cancel;
        loop().start(1.0);
        ASSERT_TRUE(time().run_until([] { return qn::testing::OverlayWatch::alert_shown(); }, 10));
        // Cleared once the alert is up, so only what follows the cancel is compared.
        watch().clear();
        qn::testing::OverlayWatch::press_alert_button(0);
        time().advance(3);
        if (stop_planning_cancel) {
            EXPECT_THAT(shown(), ElementsAre("stop mainloop")) << "the stop dropped the next tick";
        } else {
            EXPECT_THAT(shown(), Contains("Decoding..."));
        }
        EXPECT_THAT(finger_downs(), IsEmpty());
        // Cleanup between cases: stop the loop, answer any alert and let the timers run out.
        loop().stop();
        qn::testing::OverlayWatch::close_alerts();
        time().advance(10);
    }
}

} // namespace
} // namespace qn::test
