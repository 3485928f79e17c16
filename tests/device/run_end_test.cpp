// How a run on the emulated device ends, on virtual time, as qn-device ends
// it once the person's part is over: after a failing line, a Ctrl-C or a
// script done with an alert nobody answers; and the rounds that the
// system's own screen, or the game leaving the front, cut.
#include "tests/device/person_fixture.h"

#include "emulator/qn-device/run-end.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/hid_events.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/process.h"
#include "qn/platform/services.h"
#include "tweak/model/cursor.h"
#include "tweak/runtime/touch-process.h"
#include "tweak/runtime/touch-sender.h"

#include <boost/signals2/connection.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace qn {
// Messages give a point's coordinates.
void PrintTo(const Point& point, std::ostream* out) {
    *out << "(" << point.x << ", " << point.y << ")";
}
} // namespace qn

namespace {

using namespace qn;
using namespace qn::emulator;
using namespace qn::test;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr const char* kAuto = "wait 3.5\nactivator\nwait-for Auto\ntap-title Auto\n";
constexpr const char* kOnce = "wait 3.5\nactivator\nwait-for Once\ntap-title Once\n";

// The loop's own word as it stops; after a stop that ends the run nothing
// else of it shows.
bool stopping(const std::string& tip) {
    return tip == "stop mainloop";
}

class TheRunsEnd : public PersonTest {
protected:
    static EndAsked asked(bool yes) {
        return {[yes] { return yes; }, [] { return false; }};
    }

    // As qn-device goes on once the person's part is over: the session run
    // to its end, then the loop drained.
    void run_out(const EndAsked& end) {
        const RunUntil run_until = running_until(&virtual_time());
        emulator::run_to_end(run_until, *session, end);
        ASSERT_TRUE(drain_loop(run_until, *session, end));
    }

    // What the overlay showed from `from` on, the loop's stop aside.
    static std::vector<std::string> loop_lines_since(std::size_t from) {
        std::vector<std::string> lines;
        for (std::size_t i = from; i < shown().size(); ++i) {
            const UIHandlerBridge::Entry& entry = shown()[i];
            if (entry.what != UIHandlerBridge::Shown::Tip || !stopping(entry.text)) lines.push_back(entry.text);
        }
        return lines;
    }

    // A tap on a button of the quick bar, where it shows.
    void tap_bar_button(std::size_t i, std::function<bool()> stopped = {}) {
        const auto& bar = UIHandler::instance().bridge().bar();
        ASSERT_TRUE(bar);
        const platform::ui::Rect button = bar->buttons()[i]->frame();
        const platform::ui::Point centre =
            bar->convert_to({button.x + button.width / 2, button.y + button.height / 2}, nullptr);
        act("tap " + std::to_string(centre.x) + " " + std::to_string(centre.y) + "\n", std::move(stopped));
    }

    static double now() { return virtual_time().now_seconds(); }
};

struct Failing {
    const char* name;
    std::string script;
};

class AFailingLine : public TheRunsEnd, public ::testing::WithParamInterface<Failing> {};

// The line fails in the second after the button: "Auto" has started the
// loop, "Once" has yet to start its pass.
TEST_P(AFailingLine, EndsTheRunWithinASecondWithNoLoopLineAfterIt) {
    start_tos(false, SessionOptions{.preferences = {{"KeyMainloopTimer", 1}}});
    EXPECT_THAT(try_to_act(GetParam().script), HasSubstr("nothing titled \"OK\""));
    const double failed = now();
    const std::size_t from = shown().size();
    // As qn-device does at a failing line.
    session->end();
    run_out(asked(false));

    EXPECT_LE(now() - failed, 1.0);
    EXPECT_THAT(loop_lines_since(from), IsEmpty());
    EXPECT_TRUE(session->rounds().empty());
}

INSTANTIATE_TEST_SUITE_P(TheRunsEnd, AFailingLine,
                         ::testing::Values(Failing{"AfterAuto", device_script("failing-line-after-auto.txt")},
                                           Failing{"AfterOnce", std::string(kOnce) + "tap-title OK\n"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct Interrupted {
    const char* name;
    const char* script;
    // Where the loop is when the person presses Ctrl-C, with what the
    // overlay showed since the test began.
    bool (*reached)(const DeviceSession& session, std::size_t first_entry);
};

class ACtrlC : public TheRunsEnd, public ::testing::WithParamInterface<Interrupted> {};

TEST_P(ACtrlC, EndsTheLoopAtOnceAndNothingOfItComesAfter) {
    start_tos();
    act(GetParam().script);
    ASSERT_TRUE(keep_running_until([this] { return GetParam().reached(*session, first_entry); }, 60));
    const double interrupted = now();
    const std::size_t from = shown().size();
    run_out(asked(true));

    EXPECT_LE(now() - interrupted, 0.2);
    EXPECT_THAT(loop_lines_since(from), IsEmpty());
    EXPECT_FALSE(session->summary().stuck);
}

INSTANTIATE_TEST_SUITE_P(
    TheRunsEnd, ACtrlC,
    ::testing::Values(
        // "Once" waits a second after the screen closed.
        Interrupted{"InTheSecondAfterOnce", kOnce, [](const DeviceSession&, std::size_t) { return true; }},
        // The round has come to rest; the loop's next tick is seconds away.
        Interrupted{"BetweenRounds", kAuto,
                    [](const DeviceSession& session, std::size_t) {
                        return !session.rounds().empty() && session.rounds().front().turn.has_value();
                    }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The quick bar's buttons.
enum BarButton : std::size_t { kStopButton = 0, kBoundaryButton = 5 };

// The quick bar up over the game, the setting screen open again over it.
const std::string kBarThenTheScreen = std::string("wait 3.5\nactivator\nwait-for Auto\n") + to_function_page() +
                                      "wait-for QMenu\ntap-title QMenu\nwait 0.5\nactivator\n";

class AStopWhileAPassWaitsForTheBoardToSettle : public TheRunsEnd, public ::testing::WithParamInterface<bool> {};

// The person who stops the loop with the quick bar is told that the pass
// dropped its work; the run's end cuts the wait, and nothing of the loop
// shows after it.
TEST_P(AStopWhileAPassWaitsForTheBoardToSettle, SaysThePassWasDroppedOnlyToThePerson) {
    const bool by_the_person = GetParam();
    start_tos(false);
    act(kBarThenTheScreen + "wait-for Auto\ntap-title Auto\n");
    ASSERT_TRUE(run_until_tip("Normal planning..."));
    const std::size_t from = shown().size();
    const double stopped = now();
    if (by_the_person) {
        tap_bar_button(kStopButton);
        ASSERT_TRUE(run_until_tip("Reject, skip this analysis")) << ::testing::PrintToString(said);
        EXPECT_TRUE(find_tip("stop mainloop", from));
        return;
    }
    run_out(asked(true));

    EXPECT_THAT(loop_lines_since(from), IsEmpty());
    EXPECT_LE(now() - stopped, 0.2);
}

INSTANTIATE_TEST_SUITE_P(TheRunsEnd, AStopWhileAPassWaitsForTheBoardToSettle, ::testing::Bool(),
                         [](const auto& stop) { return stop.param ? "ByThePerson" : "ByTheRunsEnd"; });

// "Auto" with Planning Mode switched on.
const std::string kAutoInPlanningMode =
    std::string("wait 3.5\nactivator\nwait-for Auto\n") + kPlanningModeSwitch + "tap-title Auto\n";

struct HandedOver {
    const char* name;
    std::string script;
    // Where the route is when the run ends.
    bool (*reached)(const DeviceSession& session);
    // Its replay had begun by then.
    bool begun;
    const char* said;
};

void PrintTo(const HandedOver& moment, std::ostream* out) {
    *out << moment.name;
}

bool accepted(const DeviceSession& session) {
    return !session.rounds().empty() && session.rounds().front().touches.empty();
}

bool replaying(const DeviceSession&) {
    return TouchProcess::get().running && TouchProcess::get().done >= 3;
}

// The replay is over, and the game still moves its runes.
bool moving(const DeviceSession& session) {
    return !session.rounds().empty() && !session.rounds().front().touches.empty() && !TouchProcess::get().running &&
           !session.rounds().front().game->at_rest();
}

class ARouteHandedOver : public TheRunsEnd, public ::testing::WithParamInterface<HandedOver> {};

// The run's end drops a route not yet replayed and cuts one under way, and
// waits for no game: the round's line says so at once.
TEST_P(ARouteHandedOver, IsDroppedOrCutAsTheRunEnds) {
    const HandedOver& moment = GetParam();
    start_tos(false, SessionOptions{.preferences = {{"KeyMainloopTimer", 1}}, .answers_alerts = false});
    act(moment.script);
    ASSERT_TRUE(keep_running_until([&] { return moment.reached(*session); }, 60)) << ::testing::PrintToString(said);
    const std::size_t from = shown().size();
    const double ended = now();
    run_out(asked(true));

    EXPECT_THAT(loop_lines_since(from), IsEmpty());
    EXPECT_LE(now() - ended, 0.2);
    ASSERT_EQ(session->rounds().size(), 1u);
    EXPECT_FALSE(session->rounds().front().turn);
    EXPECT_EQ(!session->rounds().front().touches.empty(), moment.begun) << "a touch after the run's end";
    EXPECT_THAT(said, Contains(moment.said));
    EXPECT_EQ(session->summary().rounds, 0);
}

INSTANTIATE_TEST_SUITE_P(
    TheRunsEnd, ARouteHandedOver,
    ::testing::Values(
        HandedOver{"AsItIsAccepted", kAuto, accepted, false, "round 1 not played: the replay was cut"},
        HandedOver{"AsTheRouteToConfirmIsConfirmed", kAutoInPlanningMode + "wait-for OK\ntap-title OK\n", accepted,
                   false, "round 1 not played: the replay was cut"},
        HandedOver{"WhileItIsReplayed", kAuto, replaying, true, "round 1 not played: the replay was cut"},
        HandedOver{"WhileTheGameMovesAfterIt", kAuto, moving, true,
                   "round 1 not counted: the run ended before the game came to rest"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The run ends as the dialog pass says what it does, before its tap: the
// tap, which would close the dialog, never lands.
TEST_F(TheRunsEnd, AsTheDialogPassBeginsItsTapNeverLands) {
    start_tos(true, SessionOptions{.scenario = Scenario::dialog});
    const boost::signals2::scoped_connection ending =
        UIHandler::instance().bridge().shown_signal.connect([this](UIHandlerBridge::Shown, const std::string& text) {
            if (text == "Dialog planning...") platform::main_queue().post([this] { session->end(); });
        });
    ASSERT_TRUE(run_until_tip("Dialog planning..."));
    const std::size_t from = shown().size();
    run_out(asked(true));

    EXPECT_THAT(loop_lines_since(from), IsEmpty());
    EXPECT_TRUE(shell().front_game()->view().dialog) << "the tap closed the dialog";
}

struct AtTheBoundaryPass {
    const char* name;
    // The tap on the bar's boundary button lands before the Ctrl-C.
    bool tap_lands;
    // How long after the tap the Ctrl-C comes.
    double after;
};

void PrintTo(const AtTheBoundaryPass& moment, std::ostream* out) {
    *out << moment.name;
}

class ACtrlCAtTheQuickBarsBoundaryPass : public TheRunsEnd, public ::testing::WithParamInterface<AtTheBoundaryPass> {};

// Whether the tap lands or is cut by the Ctrl-C, and wherever the pass is,
// nothing of it starts or shows after the Ctrl-C, and the run ends at once.
TEST_P(ACtrlCAtTheQuickBarsBoundaryPass, StartsAndShowsNothingMoreAndEndsTheRunAtOnce) {
    const AtTheBoundaryPass& moment = GetParam();
    start_tos();
    act(std::string("wait 3.5\nactivator\nwait-for Auto\n") + to_function_page() +
        "wait-for QMenu\ntap-title QMenu\nwait 0.5\n");
    const std::size_t before_the_tap = shown().size();
    // The person asks for the end while the finger is on the button, or after.
    tap_bar_button(kBoundaryButton, [&moment] { return !moment.tap_lands; });
    ASSERT_EQ(find_tip("Boundary break planning...", before_the_tap).has_value(), moment.tap_lands);
    act("wait " + std::to_string(moment.after) + "\n");
    const double interrupted = now();
    const std::size_t from = shown().size();
    run_out(asked(true));

    EXPECT_THAT(loop_lines_since(from), IsEmpty());
    EXPECT_EQ(now() - interrupted, 0.0) << "nothing of the pass is waited for, its tap neither";
    EXPECT_EQ(find_tip("Boundary break planning...", before_the_tap).has_value(), moment.tap_lands);
}

INSTANTIATE_TEST_SUITE_P(TheRunsEnd, ACtrlCAtTheQuickBarsBoundaryPass,
                         ::testing::Values(AtTheBoundaryPass{"BeforeTheTapLands", false, 0},
                                           AtTheBoundaryPass{"AsThePassBegins", true, 0},
                                           AtTheBoundaryPass{"AsItsTapIsDue", true, 0.5},
                                           AtTheBoundaryPass{"WhileItsTapIsDown", true, 0.55},
                                           AtTheBoundaryPass{"AsItsJobIsDue", true, 1.0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct LeftUp {
    const char* name;
    std::string script;
};

class AConfirmationNobodyAnswers : public TheRunsEnd, public ::testing::WithParamInterface<LeftUp> {};

// Nothing of the loop can be done while it is up, whichever button started
// the loop: the run ends once the script is done, not stuck.
TEST_P(AConfirmationNobodyAnswers, LeavesNothingDueAndTheRunEnds) {
    start_tos(false, SessionOptions{.preferences = {{"KeyMainloopTimer", 1}}, .answers_alerts = false});
    act(GetParam().script);
    ASSERT_TRUE(UIHandler::instance().bridge().alert()) << "the route waits for its confirmation";
    const double done = now();
    run_out(asked(false));

    EXPECT_FALSE(session->summary().stuck);
    EXPECT_LE(now() - done, DeviceSession::kRestSeconds + 1.0);
    EXPECT_TRUE(UIHandler::instance().bridge().alert()) << "nobody answered it";
    EXPECT_TRUE(session->rounds().empty());
}

INSTANTIATE_TEST_SUITE_P(
    TheRunsEnd, AConfirmationNobodyAnswers,
    ::testing::Values(LeftUp{"UnderAuto", device_script("confirmation-left-up.txt")},
                      LeftUp{"AfterOnce", "wait 3.5\nactivator\nwait-for Once\ntap 316 391\ntap-title Once\n"
                                          "wait-for OK\nwait 1\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct Lift {
    const char* name;
    bool under_the_panel;
    // The screen opens as the step falls due and closes again, as the home
    // key closes it, before the finger lifts: no window is over the finger then.
    bool gone_before_the_lift;
};

void PrintTo(const Lift& lift, std::ostream* out) {
    *out << lift.name;
}

class TheSettingScreenOverAReplay : public TheRunsEnd, public ::testing::WithParamInterface<Lift> {
protected:
    // How long the replay waits after the event before its next step.
    static double step_seconds(const TouchEvent& event) { return std::max(static_cast<double>(event.delay), 0.01); }

    // From the drag's begin step on, just before each step falls due, on the
    // main queue ahead of it: the gesture, and the screen closed right after
    // the step, once the step's point is beside the panel.
    void open_and_close_before_a_step_beside(const std::function<bool(const Point&)>& in_panel) {
        next_step_ = [this, in_panel] {
            const TouchProcess& replay = TouchProcess::get();
            // The last step ends the drag whatever is on the screen.
            if (!replay.running || replay.queue.size() < 2) return;
            if (in_panel(replay.queue.front().point)) {
                fundamental::system::perform(next_step_, step_seconds(replay.queue.front()));
                return;
            }
            shell().gesture_dispatch()->receive();
            // What the home key does, on the main queue after the step.
            platform::main_queue().post([] { UIHandler::instance().deactivate(); });
        };
        begun_ = TouchSender::instance().begin_simulate_signal.connect([this](const Point&) {
            fundamental::system::perform(next_step_, step_seconds(TouchProcess::get().queue.front()));
        });
    }

private:
    std::function<void()> next_step_;
    boost::signals2::scoped_connection begun_;
};

// The system ends its replay under its own screen and lifts the finger
// where the replay's step put it: under the setting panel, the screen
// still up; or beside it on the game once the screen has gone, which no
// touch of the game tells.
TEST_P(TheSettingScreenOverAReplay, CutsTheRoundWhereverTheFingerLifts) {
    start_tos(false, SessionOptions{.preferences = {{"KeyMainloopTimer", 1}}});
    act("wait 3.5\nactivator\nwait-for Auto\n");
    const platform::ui::Rect panel = UIHandler::instance().bridge().container()->window()->subviews().front()->frame();
    const auto in_panel = [panel](const Point& point) {
        return point.x >= panel.x && point.x < panel.x + panel.width && point.y >= panel.y &&
               point.y < panel.y + panel.height;
    };
    const bool under = GetParam().under_the_panel;
    const bool gone = GetParam().gone_before_the_lift;
    if (gone) open_and_close_before_a_step_beside(in_panel);
    act("tap-title Auto\n");
    if (!gone) {
        // The replay under way, its next step under the panel.
        ASSERT_TRUE(keep_running_until(
            [&] {
                const TouchProcess& replay = TouchProcess::get();
                return replay.running && replay.done >= 2 && !replay.queue.empty() &&
                       in_panel(replay.queue.front().point) == under;
            },
            60));
        act("activator\n");
    }
    ASSERT_TRUE(keep_running_until(
        [this] {
            return !session->rounds().empty() && !session->rounds().front().finger.empty() &&
                   !TouchProcess::get().running;
        },
        60))
        << "the replay ends at the step that finds the screen up";
    ASSERT_EQ(session->rounds().size(), 1u);
    EXPECT_EQ(in_panel(session->rounds().front().finger.back()), under) << "where the finger lifted";
    act(gone ? "wait 6\n" : "wait-for Cancel\ntap-title Cancel\nwait 6\n");
    run_out(asked(false));

    ASSERT_EQ(session->rounds().size(), 1u);
    EXPECT_FALSE(session->rounds().front().turn) << "the game's count of the shortened move is no round";
    EXPECT_THAT(said, Contains("round 1 not played: the replay was cut"));
    EXPECT_EQ(session->summary().rounds, 0);
}

INSTANTIATE_TEST_SUITE_P(TheRunsEnd, TheSettingScreenOverAReplay,
                         ::testing::Values(Lift{"UnderThePanel", true, false}, Lift{"BesideThePanel", false, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A round begins when its route is planned: a pass whose game leaves the
// front before that has no round, and the loop plays on once a game is back.
TEST_F(TheRunsEnd, APassEndedBeforeItsRouteWasPlannedIsNoRound) {
    start_tos(false, SessionOptions{.preferences = {{"KeyMainloopTimer", 1}}});
    act(kAuto);
    ASSERT_TRUE(run_until_tip("Normal planning..."));
    act("settings\nwait 5\n");
    run_out(asked(false));

    EXPECT_TRUE(session->rounds().empty());
    EXPECT_TRUE(std::none_of(said.begin(), said.end(), [](const std::string& line) { return line.starts_with("round "); }))
        << ::testing::PrintToString(said);
    EXPECT_FALSE(session->summary().stuck);
}

// Whether a tip starting with `start` was shown from `from` on.
bool tip_starting(const std::string& start, std::size_t from) {
    return std::any_of(shown().begin() + static_cast<long>(from), shown().end(), [&](const UIHandlerBridge::Entry& entry) {
        return entry.what == UIHandlerBridge::Shown::Tip && entry.text.starts_with(start);
    });
}

bool confirmation_up(const DeviceSession&, std::size_t) {
    const auto alert = UIHandler::instance().bridge().alert();
    return alert && alert->message().starts_with("board max combo : ");
}

bool round_planned(const DeviceSession& session, std::size_t) {
    return !session.rounds().empty();
}

struct Leaving {
    const char* name;
    Scenario scenario;
    std::string script;
    // The route is handed to the replay, or asks to be confirmed.
    bool (*handed)(const DeviceSession& session, std::size_t first_entry);
    // What the person does then: another app in front, or the game killed
    // and launched again; an OK for a route that asks for one.
    const char* leave;
    // The round's line; none for a fixed route, which is no round.
    const char* said;
};

void PrintTo(const Leaving& leaving, std::ostream* out) {
    *out << leaving.name;
}

class TheGameLeaving : public TheRunsEnd, public ::testing::WithParamInterface<Leaving> {};

// Whatever planned it, a route whose game is no longer the one in front
// when its replay is due, or its confirmation answered, is not replayed:
// no touch meant for one game lands on another.
TEST_P(TheGameLeaving, BeforeItsRouteIsReplayedKeepsTheRouteFromWhatIsInFront) {
    const Leaving& leaving = GetParam();
    start_tos(false, SessionOptions{.rounds = 1,
                                    .preferences = {{"KeyMainloopTimer", 1}},
                                    .scenario = leaving.scenario,
                                    .answers_alerts = false});
    const std::shared_ptr<EmulatedGame> planned_for = shell().front_game();
    act(leaving.script);
    ASSERT_TRUE(keep_running_until([this] { return GetParam().handed(*session, first_entry); }, 60))
        << ::testing::PrintToString(said);
    const std::size_t handed = shown().size();
    act(leaving.leave);
    const std::shared_ptr<EmulatedGame> in_front = shell().front_game();
    ASSERT_NE(in_front, planned_for);
    // Nothing more of the loop: what plays now is the route handed over.
    Mainloop::instance().stop();
    ASSERT_TRUE(keep_running_until([&] { return tip_starting("Route withdrawn: ", handed); }, 10));
    act("wait 5\n");

    EXPECT_TRUE(in_front->turns().empty()) << "the app in front played the route\n" << ::testing::PrintToString(said);
    EXPECT_TRUE(planned_for->turns().empty());
    if (leaving.said) {
        EXPECT_THAT(said, Contains(leaving.said));
        ASSERT_EQ(session->rounds().size(), 1u);
        EXPECT_TRUE(session->rounds().front().unplayed);
        EXPECT_NE(session->rounds().front().game, in_front) << "the round is the planned game's";
    } else {
        EXPECT_TRUE(session->rounds().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    TheRunsEnd, TheGameLeaving,
    ::testing::Values(
        Leaving{"NormalRoute", Scenario::normal, kAuto, round_planned, "kill\nlaunch com.madhead.tos\n",
                "round 1 not played: the game ended"},
        Leaving{"ConfirmationAnsweredOverTheGameLaunchedAgain", Scenario::normal, kAutoInPlanningMode, confirmation_up,
                "kill\nlaunch com.madhead.tos\nwait 1\ntap-title OK\n", "round 1 not played: the game ended"},
        Leaving{"ConfirmationAnsweredOverAnotherGame", Scenario::normal, kAutoInPlanningMode, confirmation_up,
                "launch jp.gungho.pad\nwait 1\ntap-title OK\n", "round 1 not played: the replay was cut"},
        Leaving{"BoundaryBreakRoute", Scenario::boundary, kAuto, confirmation_up,
                "kill\nlaunch com.madhead.tos\nwait 1\ntap-title OK\n", "round 1 not played: the game ended"},
        Leaving{"DragonaryCraftRoute", Scenario::dragonary_connection, kAuto, round_planned,
                "kill\nlaunch com.madhead.tos\n", "round 1 not played: the game ended"},
        Leaving{"QuestionRoute", Scenario::question, kAuto,
                [](const DeviceSession&, std::size_t from) { return find_tip("Question planning...", from).has_value(); },
                "kill\nlaunch com.madhead.tos\n", nullptr},
        Leaving{"SmokeRoute", Scenario::normal,
                std::string("wait 3.5\nactivator\nwait-for Auto\n") + to_function_page() + "tap-title Smoke Clean (PAD)\n",
                [](const DeviceSession&, std::size_t from) { return find_tip("Smoke planning...", from).has_value(); },
                "launch jp.gungho.pad\n", nullptr}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The system's touches as the touchscreen takes them.
enum class Sent { down, move, lift };

// The emulated device's touchscreen, and a person who brings another app
// to the front once the system's touches so far call for it: at once,
// within the replay's main-queue step as no script can, or right after it.
class LeavingAtATouch final : public platform::hid::EventSystem {
public:
    using When = bool (*)(const std::vector<Sent>& sent);
    using Leave = void (*)(DeviceShell& shell);

    LeavingAtATouch(EmulatedDevice& device, When when, bool after_the_step, Leave leave)
        : device_(device), when_(when), after_the_step_(after_the_step), leave_(leave) {}

    bool can_set_sender_id() override { return true; }
    bool dispatch(const platform::hid::DigitizerEvent& event) override {
        const bool dispatched = device_.touchscreen.dispatch(event);
        const platform::hid::FingerEvent& finger = event.fingers.front();
        const bool down = (event.event_mask & platform::hid::kMaskIdentity) != 0;
        sent_.push_back(!finger.touch ? Sent::lift : down ? Sent::down : Sent::move);
        if (finger.touch && !left_) {
            const platform::Screen screen = device_.shell.screen();
            finger_ = Point(finger.x * screen.width, finger.y * screen.height);
        }
        if (!called_ && when_(sent_)) {
            called_ = true;
            if (after_the_step_) {
                platform::main_queue().post([this] { bring_another_app(); });
            } else {
                bring_another_app();
            }
        }
        return dispatched;
    }
    std::unique_ptr<platform::Subscription> register_event_callback(platform::hid::EventCallback callback) override {
        return device_.touchscreen.register_event_callback(std::move(callback));
    }

    bool left() const { return left_; }
    // Where the system last put its finger, down or moving, before the
    // other app came to the front.
    Point finger() const { return finger_; }

private:
    void bring_another_app() {
        leave_(device_.shell);
        left_ = true;
    }

    EmulatedDevice& device_;
    const When when_;
    const bool after_the_step_;
    const Leave leave_;
    std::vector<Sent> sent_;
    bool called_ = false;
    bool left_ = false;
    Point finger_;
};

struct LeavingMidReplay {
    const char* name;
    GameType game;
    LeavingAtATouch::When when;
    bool after_the_step;
    LeavingAtATouch::Leave leave;
    const char* said;
};

void PrintTo(const LeavingMidReplay& leaving, std::ostream* out) {
    *out << leaving.name;
}

// PAD's replay starts with a tap: the person acts as its finger lifts, in
// the pause before the finger comes down again.
bool start_tap_lifted(const std::vector<Sent>& sent) {
    return sent == std::vector<Sent>{Sent::down, Sent::lift};
}

bool third_step_made(const std::vector<Sent>& sent) {
    return std::count(sent.begin(), sent.end(), Sent::move) == 3;
}

void launch_another_game(DeviceShell& shell) {
    shell.launch(shell.front_game()->type() == GameType::TOS ? GameType::PAD : GameType::TOS);
}

void launch_the_game_again(DeviceShell& shell) {
    const GameType game = shell.front_game()->type();
    shell.signal(shell.front_application()->pid, platform::ProcessSignal::kill);
    shell.launch(game);
}

class TheGameLeavingDuringItsReplay : public TheRunsEnd, public ::testing::WithParamInterface<LeavingMidReplay> {};

// Once another app is in front of the game the replay's finger went down
// on, the replay sends nothing but the finger's lift: the app in front gets
// no touch, the finger lifts where it was, and the round is not played.
TEST_P(TheGameLeavingDuringItsReplay, LeavesWhatIsInFrontUntouched) {
    const LeavingMidReplay& leaving = GetParam();
    start(leaving.game, SessionOptions{.rounds = 1});
    const std::shared_ptr<EmulatedGame> planned_for = shell().front_game();
    LeavingAtATouch person(*device, leaving.when, leaving.after_the_step, leaving.leave);
    const platform::ScopedServices touchscreen({.hid_event_system = &person});
    ASSERT_TRUE(keep_running_until([&] { return person.left() && !TouchProcess::get().running; }, 120))
        << ::testing::PrintToString(said);
    // Nothing more of the loop: the app in front has no round of its own.
    Mainloop::instance().stop();
    const std::shared_ptr<EmulatedGame> in_front = shell().front_game();
    ASSERT_TRUE(in_front);
    ASSERT_NE(in_front, planned_for);
    act("wait 5\n");

    EXPECT_THAT(in_front->touches(), IsEmpty()) << "the replay touched the app in front";
    EXPECT_TRUE(in_front->turns().empty());
    ASSERT_EQ(session->rounds().size(), 1u);
    const Round& round = session->rounds().front();
    EXPECT_TRUE(round.unplayed);
    ASSERT_FALSE(round.finger.empty());
    EXPECT_EQ(round.finger.back(), person.finger()) << "the finger went on after the app came to the front";
    EXPECT_THAT(said, Contains(leaving.said));
}

INSTANTIATE_TEST_SUITE_P(
    TheRunsEnd, TheGameLeavingDuringItsReplay,
    ::testing::Values(LeavingMidReplay{"AnotherGameAsPadsStartTapLifts", GameType::PAD, start_tap_lifted, false,
                                       launch_another_game, "round 1 not played: the replay was cut"},
                      LeavingMidReplay{"PadLaunchedAgainAsItsStartTapLifts", GameType::PAD, start_tap_lifted, false,
                                       launch_the_game_again, "round 1 not played: the game ended"},
                      LeavingMidReplay{"AnotherGameAfterTheDragsThirdStep", GameType::TOS, third_step_made, true,
                                       launch_another_game, "round 1 not played: the replay was cut"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
