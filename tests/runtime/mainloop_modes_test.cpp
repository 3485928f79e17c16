// The TOS planning modes and the replanning while the finger is down.
#include "tests/runtime/loop_fixture.h"

#include "qn/fundamental/debug.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace qn::test {
namespace {

using Shown = UIHandlerBridge::Shown;
using platform::ProcessSignal;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::Matcher;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;

// Eight rows: three above the normal board, all readable.
constexpr const char* kExtendedBoard = R"(
GLDHRB
LDHRBG
DHRBGL
RBGLDH
BGLDHR
RBGLDH
BGLDHR
LDHRBG
)";

// The same with three cells of kind 0 in the rows above the normal board.
Overlay partly_read_extended_board() {
    Overlay overlay = board(kExtendedBoard);
    for (int row = 0; row < 3; ++row) overlay.runes[5][row] = Rune();
    return overlay;
}

// A message over the board: its lower rows read as nothing.
constexpr const char* kDialogBoard = "RBGLDH\nBGLDHR\nIIIIII\nIIIIII\nIIIIII\n";

// Three cells of kind 0 down the right edge: short of a game board, yet
// read again and again for a second while dynamic analysis is on.
constexpr const char* kPartlyReadBoard = R"(
RBGLDH
BGLDHI
RBGLDI
BGLDHI
LDHRBG
)";

class ModesTest : public LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        signals_before = loop_device().env.processes.sent().size();
    }

    // Signals sent to any process since the test began.
    std::vector<platform::simulated::RecordingProcesses::Sent> signals_sent() const {
        const auto sent = loop_device().env.processes.sent();
        return {sent.begin() + static_cast<std::ptrdiff_t>(signals_before), sent.end()};
    }
    // Signals sent to the game since the test began.
    std::vector<ProcessSignal> game_signals() const {
        std::vector<ProcessSignal> signals;
        for (const auto& [pid, signal] : signals_sent()) {
            EXPECT_EQ(pid, kGamePid);
            signals.push_back(signal);
        }
        return signals;
    }

    // Distinct finger positions among the first `events` touches after
    // the finger went down (the first route point comes twice).
    static std::size_t distinct_route_points(std::size_t events) {
        std::set<std::pair<double, double>> points;
        std::size_t seen = 0;
        for (const auto& event : loop_device().touches.events()) {
            if (seen == events || event.fingers.empty() || !event.fingers.front().touch) continue;
            points.emplace(event.x, event.y);
            ++seen;
        }
        EXPECT_EQ(seen, events);
        return points.size();
    }

    // The time of the first moment of that text.
    static double moment_of(const std::vector<Moment>& moments, const std::string& what) {
        const auto found = std::find_if(moments.begin(), moments.end(), [&](const Moment& m) { return m.what == what; });
        EXPECT_NE(found, moments.end()) << what;
        return found == moments.end() ? 0 : found->time;
    }
    static std::vector<std::string> texts_of(const std::vector<Moment>& moments) {
        std::vector<std::string> texts;
        for (const auto& moment : moments) texts.push_back(moment.what);
        return texts;
    }

    std::size_t signals_before = 0;

    // The log lines written while it lives, and only those.
    struct LogScope {
        LogScope() {
            loop_device().env.log.clear();
            fundamental::Debug::instance().set_enable(true);
        }
        ~LogScope() { fundamental::Debug::instance().set_enable(false); }
        LogScope(const LogScope&) = delete;
        LogScope& operator=(const LogScope&) = delete;
    };
};

TEST_F(ModesTest, AllQuestionBoardDragsOneStepThenReplansAtItsEnd) {
    show_board(board("QQQQQQ\nQQQQQQ\nQQQQQQ\nQQQQQQ\nQQQQQQ\n"));
    loop().start_once();
    time().advance(10);
    EXPECT_THAT(shown(), ElementsAre("start once", "Question planning...", "Board was changed", StartsWith("combo")));
    EXPECT_THAT(finger_downs(), SizeIs(1)) << "the new route goes on within the same drag";
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume));
    EXPECT_FALSE(g_game_settings.replan_at_route_end);
}

TEST_F(ModesTest, MessageDialogIsTappedOnlyWithAutoSkip) {
    const Overlay dialog = board(kDialogBoard);
    for (const bool auto_skip : {true, false}) {
        SCOPED_TRACE(auto_skip);
        watch().clear();
        loop_device().touches.clear();
        show_board(dialog);
        g_game_settings.auto_skip_dialog = auto_skip;
        loop().start(3.0);
        time().advance(8.0);
        loop().stop();
        time().advance(5.0);
        if (auto_skip) {
            // Ticks at 3 and 6 s, then every 0.5 s after a dialog tap.
            EXPECT_GE(count_shown("Dialog planning..."), 4);
            EXPECT_EQ(finger_downs().size(), static_cast<std::size_t>(count_shown("Dialog planning...")));
            const auto events = loop_device().touches.events();
            ASSERT_FALSE(events.empty());
            for (const auto& event : events) {
                EXPECT_EQ(event.x, events.front().x);
                EXPECT_EQ(event.y, events.front().y);
            }
        } else {
            EXPECT_EQ(count_shown("Can't decode board"), 2);
            EXPECT_THAT(finger_downs(), IsEmpty());
        }
    }
}

TEST_F(ModesTest, BoundaryBreakingTapsThenPlansTheEightRowBoardForConfirmation) {
    show_board(board(kExtendedBoard));
    g_game_settings.tos.special_board_mode = SpecialBoardMode::BoundaryBreaking;
    loop().start_once();
    ASSERT_TRUE(time().run_until([] { return shown(Shown::AlertText).size() == 1; }, 30));
    time().advance(0); // the job ends
    EXPECT_THAT(shown(), ElementsAre("start once", "Boundary break planning..."));
    EXPECT_THAT(shown(Shown::ConfirmAlert), ElementsAre("Planning..."));
    EXPECT_THAT(shown(Shown::AlertText), ElementsAre(StartsWith("board max combo : ")));
    EXPECT_THAT(finger_downs(), SizeIs(1)) << "the tap above the board";
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume));
    EXPECT_EQ(g_game_settings.layout.rows, 5) << "settings restored";

    qn::testing::OverlayWatch::press_alert_button(1);
    time().advance(1.5);
    EXPECT_THAT(finger_downs(), SizeIs(2));
}

TEST_F(ModesTest, BoundaryBreakingPressedDuringARetryTapsBeforeTheJobReadsTheBoard) {
    show_board(board(kPartlyReadBoard));
    g_game_settings.dynamic_analysis = true;
    loop().start_once();
    time().advance(0.1); // the pass holds the state while it reads again
    bool revealed = false;
    const auto moments = run_noting([] { UIHandler::instance().on_interface_press_boundary_breaking(); },
                                    [&] {
                                        // The tap above the board brings up the 8-row board.
                                        if (!revealed && !finger_downs().empty()) {
                                            show_board(board(kExtendedBoard));
                                            revealed = true;
                                        }
                                        return shown(Shown::AlertText).size() == 1;
                                    },
                                    30);
    time().advance(0); // the job ends

    EXPECT_THAT(texts_of(moments), ElementsAre("stop mainloop", "Boundary break planning...", "Reject, skip this analysis",
                                               "down", "up", "Planning...", StartsWith("board max combo : ")));
    // The pass let go at its end: the tap 0.5 s and the job 1.0 s after it.
    const double let_go = moment_of(moments, "Reject, skip this analysis");
    EXPECT_NEAR(let_go - moments.front().time, 1.0 - 0.1 + 0.016, 1e-6);
    EXPECT_NEAR(moment_of(moments, "down") - let_go, 0.5, 1e-6);
    EXPECT_NEAR(moment_of(moments, "Planning...") - let_go, 1.0, 1e-6);
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume));
}

// Another app in front by the time the tap for the board read would land:
// the tap is withdrawn, and no job stops, reads or shows anything over
// the app now in front.
TEST_F(ModesTest, ADialogTapWhoseAppLeftTheFrontIsWithdrawn) {
    show_board(board(kDialogBoard));
    g_game_settings.auto_skip_dialog = true;
    const RoutesTold withdrawn(loop().route_signals().withdrawn);
    // The pass reads the screenshot taken just before, with the dialog's app in front.
    loop().with_state([] { loop().analysis(); });
    bring_to_front(kOtherGamePid);
    loop().start_once();
    ASSERT_TRUE(time().run_until([] { return loop().at_rest(); }, 5));
    EXPECT_THAT(finger_downs(), IsEmpty());
    EXPECT_THAT(shown(), ElementsAre("start once", "Dialog planning...", "Route withdrawn: combo : 0 "));
    ASSERT_THAT(withdrawn.routes(), SizeIs(1));
    EXPECT_EQ(withdrawn.routes().front().pid, kGamePid);
}

TEST_F(ModesTest, ABoundaryTapWhoseAppLeftTheFrontIsWithdrawnWithItsJob) {
    show_board(board(kExtendedBoard));
    const RoutesTold withdrawn(loop().route_signals().withdrawn);
    UIHandler::instance().on_interface_press_boundary_breaking();
    time().advance(0.25); // the tap lands 0.5 s after the press
    bring_to_front(kOtherGamePid);
    ASSERT_TRUE(time().run_until([] { return loop().at_rest(); }, 5));
    EXPECT_THAT(finger_downs(), IsEmpty());
    EXPECT_THAT(signals_sent(), IsEmpty()) << "no app stopped";
    EXPECT_THAT(shown(), ElementsAre("stop mainloop", "Boundary break planning...", "Route withdrawn: combo : 0 "));
    EXPECT_THAT(shown(Shown::ConfirmAlert), IsEmpty());
    ASSERT_THAT(withdrawn.routes(), SizeIs(1));
    EXPECT_EQ(withdrawn.routes().front().pid, kGamePid);
}

TEST_F(ModesTest, ABoundaryJobWhoseAppLeftTheFrontAfterItsTapReadsNothing) {
    show_board(board(kExtendedBoard));
    UIHandler::instance().on_interface_press_boundary_breaking();
    ASSERT_TRUE(time().run_until([] { return !finger_downs().empty(); }, 5)); // the job comes 0.5 s after
    bring_to_front(kOtherGamePid);
    ASSERT_TRUE(time().run_until([] { return loop().at_rest(); }, 5));
    EXPECT_THAT(signals_sent(), IsEmpty()) << "no app stopped";
    EXPECT_THAT(shown(),
                ElementsAre("stop mainloop", "Boundary break planning...", "board is not yet stable, waitting..."));
    EXPECT_THAT(shown(Shown::ConfirmAlert), IsEmpty());
}

// A boundary job made stale by a stop before it showed anything shows
// nothing: stopped while it waits behind a pass, it does not even stop the
// game; stopped while it reads the board, it shows no alert.
TEST_F(ModesTest, AStoppedBoundaryJobWaitingBehindAPassLeavesTheGameAlone) {
    show_board(board(kPartlyReadBoard));
    g_game_settings.dynamic_analysis = true;
    UIHandler::instance().on_interface_press_boundary_breaking();
    ASSERT_TRUE(time().run_until([] { return !finger_downs().empty(); }, 5));
    loop().start_once(); // reads the partly read board for a second
    time().advance(0.6); // the job, due 0.5 s after the tap, waits behind it
    loop().stop();
    ASSERT_TRUE(time().run_until([] { return loop().at_rest(); }, 5));
    EXPECT_THAT(signals_sent(), IsEmpty());
    EXPECT_THAT(shown(Shown::ConfirmAlert), IsEmpty());
}

TEST_F(ModesTest, AStoppedBoundaryJobReadingTheBoardShowsNothing) {
    show_board(partly_read_extended_board());
    g_game_settings.dynamic_analysis = true;
    UIHandler::instance().on_interface_press_boundary_breaking();
    // The job stops the game, then reads its board for a second.
    ASSERT_TRUE(time().run_until([this] { return !game_signals().empty(); }, 5));
    loop().stop();
    ASSERT_TRUE(time().run_until([] { return loop().at_rest(); }, 5));
    EXPECT_THAT(shown(), ElementsAre("stop mainloop", "Boundary break planning...", "stop mainloop"));
    EXPECT_THAT(shown(Shown::ConfirmAlert), IsEmpty());
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume));
}

TEST_F(ModesTest, ReplanningAtTheFirstMoveWaitsForThePassThenGoesOnFromTheFinger) {
    show_board(board(kPartlyReadBoard));
    loop().with_state([] { loop().analysis(); }); // the board the smoke route is played over
    g_game_settings.tos.weathered_runes = true;
    g_game_settings.dynamic_analysis = true;
    bool passing = false;
    const auto moments = run_noting([] { loop().smoke_planning(); },
                                    [&] {
                                        // A pass reads the board for a second while the finger moves
                                        // on; the unreadable cells lie ahead of the finger then.
                                        if (!passing && !finger_downs().empty()) {
                                            loop().start_once();
                                            passing = true;
                                        }
                                        return false;
                                    },
                                    10);

    ASSERT_THAT(texts_of(moments),
                ElementsAre("Smoke planning...", "down", "start once", "Can't decode board", StartsWith("combo"),
                            "Board was changed", StartsWith("combo"), "up"));
    // Replanned from the pass's end on, with the finger down: the game
    // settles for 0.3 s, then the partly read board is read for a second.
    EXPECT_NEAR(moments[4].time - moment_of(moments, "Can't decode board"), 0.3 + 1.0, 1e-6);
    EXPECT_THAT(finger_downs(), SizeIs(1)) << "the new routes go on within the same drag";
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume, ProcessSignal::stop,
                                            ProcessSignal::resume));
    EXPECT_FALSE(g_game_settings.replan_at_route_end);
}

TEST_F(ModesTest, ReplanningAtTheRouteEndIsDroppedWhenTheFingerLiftsFirst) {
    show_board(board(kPartlyReadBoard));
    g_game_settings.dynamic_analysis = true;
    loop().question_planning();
    ASSERT_TRUE(time().run_until([] { return !finger_downs().empty(); }, 5));
    {
        const LogScope logging;
        loop().start_once(); // reads the board past the route's one move
        time().advance(3);
    }
    EXPECT_THAT(shown(), ElementsAre("Question planning...", "start once", "Can't decode board"));
    EXPECT_THAT(finger_downs(), SizeIs(1));
    EXPECT_THAT(game_signals(), IsEmpty()) << "nothing re-read in the drag";
    EXPECT_THAT(loop_device().env.log.lines(),
                Contains(EndsWith("in-drag replanning dropped: the finger lifted first")));
    EXPECT_FALSE(g_game_settings.replan_at_route_end);

    // The next route ends as it was planned.
    watch().clear();
    loop().test_planning();
    time().advance(5);
    EXPECT_THAT(shown(), ElementsAre("Smoke planning..."));
}

TEST_F(ModesTest, DragonaryCraftPlanThenFourPassesOnlyWait) {
    show_board(board(kExtendedBoard));
    g_game_settings.tos.special_board_mode = SpecialBoardMode::SpellOfDestruction;
    loop().start(1.0);
    ASSERT_TRUE(run_until_tip("DC Spell of Destruction planning..."));
    show_board(board(kBoard)); // the spell changed the screen
    ASSERT_TRUE(run_until_tip("Normal planning...", 30));

    std::vector<Matcher<std::string>> expected{"start mainloop", "Decoding...", "DC Spell of Destruction planning...",
                                               "board maybe on dragonary craft, wait next analysis",
                                               StartsWith("combo")};
    for (int pass = 0; pass < 4; ++pass) {
        expected.push_back("Decoding...");
        expected.push_back("board maybe on dragonary craft, wait next analysis");
    }
    expected.push_back("Decoding...");
    expected.push_back("Normal planning...");
    EXPECT_THAT(shown(), ElementsAreArray(expected));
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume));
}

TEST_F(ModesTest, WeatheredRunesKeepTheRouteWhileItIsFree) {
    show_board(board(kBoard));
    g_game_settings.tos.weathered_runes = true;
    loop().start_once();
    time().advance(10);
    EXPECT_THAT(shown(), ElementsAre("start once", "Normal planning...", StartsWith("combo"), "Board route not block",
                                     "Board is same or not block"));
    EXPECT_THAT(finger_downs(), SizeIs(1));
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume));
}

TEST_F(ModesTest, WeatheredRunesReplanFromTheFingerWhenTheRouteIsBlocked) {
    show_board(board(kBoard));
    g_game_settings.tos.weathered_runes = true;
    loop().start_once();
    ASSERT_TRUE(time().run_until([] { return !finger_downs().empty(); }, 10));
    // Nothing can be moved any more.
    show_board(board("rblldh\nblldhr\nrbhldh\nbhldhr\nldhrbl\n"));
    time().advance(10);
    EXPECT_THAT(shown(), ElementsAre("start once", "Normal planning...", StartsWith("combo"), StartsWith("combo")));
    EXPECT_THAT(finger_downs(), SizeIs(1)) << "the new route goes on within the same drag";
    EXPECT_THAT(game_signals(), ElementsAre(ProcessSignal::stop, ProcessSignal::resume));
}

TEST_F(ModesTest, SmokeRoutesVisitEveryCellOfTheirSnakeThenReplan) {
    struct Case {
        const char* bundle;
        std::uint8_t pad_type;
        std::size_t cells;
    };
    // PADW's board is 6 by 6: the 6 by 5 snake covers its top five rows.
    for (const Case c : {Case{"com.madhead.tos", 0, 30}, Case{"jp.gungho.pad", 2, 20}, Case{"jp.gungho.pad", 3, 30}}) {
        SCOPED_TRACE(::testing::Message() << c.bundle << " " << int(c.pad_type));
        watch().clear();
        loop_device().touches.clear();
        loop_device().env.device.change([&](auto& state) { state.front->bundle_identifier = c.bundle; });
        g_game_settings.pad.pad_type = c.pad_type;
        GameBoardInit(GameType::NoGame);
        loop().smoke_planning();
        time().advance(10);
        EXPECT_THAT(shown(), ElementsAre("Smoke planning...", "Board was changed", StartsWith("combo")));
        EXPECT_EQ(distinct_route_points(c.cells + 1), c.cells);
    }
}

TEST_F(ModesTest, TestRouteGoesRoundTheEdgeWithoutReplanning) {
    loop().test_planning();
    time().advance(10);
    EXPECT_THAT(shown(), ElementsAre("Smoke planning..."));
    EXPECT_EQ(distinct_route_points(19), 18u) << "a closed lap of 18 cells";
}

} // namespace
} // namespace qn::test
