// A person acting on the emulated device while the loop's pass is under
// way, on virtual time: the setting screen, the simulator and "Once" in the
// middle of a pass or just after it accepted a route.
#include "tests/device/person_fixture.h"

#include "tweak/interface/algorithm-simulate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;
using namespace qn::test;

// With the default timer a pass waits 5 s for the board to settle.
constexpr double kInsideTheStabilityWait = 1;

// The gesture and "Auto" once the game's launch banner has gone.
constexpr const char* kAuto = "wait 3.5\nactivator\nwait-for Auto\ntap-title Auto\n";
// The quick bar's Simulate button.
constexpr const char* kQuickBarSimulate = "tap 187 132\n";

class DuringAPass : public PersonTest {
protected:
    // "Auto", then on to the middle of its first pass: planning has begun
    // and no route has come of it yet.
    void into_the_first_pass() {
        act(kAuto);
        ASSERT_TRUE(run_until_tip("Normal planning..."));
        act("wait " + std::to_string(kInsideTheStabilityWait) + "\n");
        ASSERT_FALSE(Mainloop::instance().at_rest()) << "the pass is under way";
        ASSERT_TRUE(session->rounds().empty()) << "no route planned yet";
    }

    // Every round announced was played, and the game counted each.
    void expect_every_announced_route_played() {
        ASSERT_TRUE(keep_running_until([this] { return session->at_rest(); }, 120));
        const std::vector<Round>& rounds = session->rounds();
        for (const Round& round : rounds) EXPECT_TRUE(round.turn) << round.combo_line;
        EXPECT_EQ(shell().front_game()->turns().size(), rounds.size());
        EXPECT_FALSE(session->summary().stuck);
    }

    static bool confirmation_shown(std::size_t from) {
        for (std::size_t i = from; i < shown().size(); ++i) {
            if (shown()[i].text.starts_with("board max combo : ")) return true;
        }
        return false;
    }

    static const std::shared_ptr<VHAlgorithmSimulate>& simulator() { return UIHandler::instance().bridge().simulate(); }

    // The simulator's board is the game's, every cell recognised.
    void expect_the_whole_board_in_the_simulator() {
        ASSERT_TRUE(simulator()) << "the simulator is up";
        const Overlay& shown_board = simulator()->simview()->gameBoard().overlay;
        const RuneGrid game = shell().front_game()->board();
        ASSERT_EQ(shown_board.cols, game.cols());
        ASSERT_EQ(shown_board.rows, game.rows());
        for (int c = 0; c < game.cols(); ++c) {
            for (int r = 0; r < game.rows(); ++r) EXPECT_EQ(shown_board.runes[c][r].type, game.at({c, r})) << c << "," << r;
        }
    }
};

TEST_F(DuringAPass, TheSettingScreenAndTheSimulatorOpenAtOnceAndTheNextPassPlansWithTheNewSettings) {
    start_tos();
    into_the_first_pass();
    const std::size_t opened = shown().size();

    act(std::string("activator\nwait-for Auto\n") + kPlanningModeSwitch + to_function_page() +
        "tap-title Simulate\nwait 1.5\n");
    expect_the_whole_board_in_the_simulator();
    EXPECT_TRUE(g_game_settings.planning_mode) << "the setting screen closed with the switch on";

    act("tap-title Close\nwait 0.5\nactivator\nwait-for Once\ntap-title Once\n");
    ASSERT_TRUE(keep_running_until([&] { return confirmation_shown(opened); }, 60))
        << "the next pass asked to confirm its route, as Planning Mode says";
    EXPECT_FALSE(find_tip("Route withdrawn: ", opened).has_value());
    expect_every_announced_route_played();
    EXPECT_EQ(session->rounds().size(), 1u) << "the pass under way at the gesture planned nothing";
}

TEST_F(DuringAPass, TheQuickBarsSimulatorShowsTheWholeBoardAndItsRouteIsPlayed) {
    start_tos();
    act(std::string("wait 3.5\nactivator\nwait-for Auto\n") + to_function_page() + "tap-title QMenu\nwait 0.3\n");
    into_the_first_pass();

    act(std::string(kQuickBarSimulate) + "wait-for Planning\n");
    expect_the_whole_board_in_the_simulator();
    act("tap-title Planning\nwait 1\n");
    ASSERT_FALSE(simulator()->simview()->solution().dirs.empty()) << "a route was planned";
    const std::size_t turns = shell().front_game()->turns().size();
    act("tap-title Go\nwait 8\n");
    EXPECT_EQ(shell().front_game()->turns().size(), turns + 1) << "the game played the simulator's route";
}

TEST_F(DuringAPass, TheQuickBarsSimulatorDuringAReplayOpensOnceTheRouteIsPlayed) {
    start_tos();
    act(std::string("wait 3.5\nactivator\nwait-for Auto\n") + to_function_page() + "tap-title QMenu\nwait 0.3\n" + kAuto);
    ASSERT_TRUE(keep_running_until([&] { return !session->rounds().empty(); }, 60));
    act("wait 0.3\n");
    ASSERT_FALSE(Mainloop::instance().at_rest()) << "the route is being played";

    act(kQuickBarSimulate);
    EXPECT_FALSE(simulator()) << "not over a board on the move";
    ASSERT_TRUE(keep_running_until([] { return simulator() != nullptr; }, 30));
    ASSERT_TRUE(session->rounds().front().turn) << "the route was played to its end";
    expect_the_whole_board_in_the_simulator();
}

// The round began when its route was planned: it stays, not played.
TEST_F(DuringAPass, TheSettingScreenJustAfterARouteWasAcceptedWithdrawsItAndItsRoundIsNotPlayed) {
    start_tos(true);
    const std::size_t from = shown().size();
    ASSERT_TRUE(keep_running_until([&] { return !session->rounds().empty(); }, 60));
    const std::string accepted = session->rounds().front().combo_line;
    act("activator\nwait 0.5\n");

    EXPECT_TRUE(find_tip("Route withdrawn: " + accepted, from).has_value());
    EXPECT_THAT(said, ::testing::Contains("round 1 not played: the replay was cut"));
    act("tap-title Cancel\n");
    ASSERT_TRUE(keep_running_until([this] { return session->at_rest(); }, 120));
    ASSERT_EQ(session->rounds().size(), 1u);
    EXPECT_TRUE(session->rounds().front().unplayed);
    EXPECT_TRUE(shell().front_game()->turns().empty()) << "the withdrawn route never played";
}

// The Settings app in front while a replay is under way: that round is not
// played, and each later round counts the move its own replay made, as the
// route makes it on the board it was planned for.
TEST_F(DuringAPass, TheSettingsAppDuringAReplayCutsThatRoundAloneAndLaterRoundsCountTheirOwnMoves) {
    start_tos(false, SessionOptions{.rounds = 3, .preferences = {{"KeyMainloopTimer", 1}}});
    const std::string script = device_script("settings-during-a-replay.txt");
    ASSERT_FALSE(script.empty());
    act(script);
    ASSERT_TRUE(run_to_end(120));

    const std::vector<Round>& rounds = session->rounds();
    ASSERT_EQ(rounds.size(), 3u);
    EXPECT_TRUE(rounds[0].unplayed) << "the Settings app cut its replay";
    EXPECT_FALSE(rounds[0].turn);
    for (std::size_t i = 1; i < rounds.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "round " << i + 1 << ", " << rounds[i].combo_line);
        ASSERT_TRUE(rounds[i].turn);
        EXPECT_EQ(rounds[i].turn->first_layer_combos(), predicted_first_layer(rounds[i]));
    }
    EXPECT_FALSE(session->summary().stuck);
}

// "Once", the setting screen opened again (which stops the loop), and
// "Once" again: the first Once's pass, yet to start or just starting, does
// not start under the screen, and the second plans and plays the round.
struct OnceAgain {
    const char* name;
    // From the first Once to the gesture, and the look at the screen.
    double reopened_after;
    double look;
};

class OnceTwice : public DuringAPass, public ::testing::WithParamInterface<OnceAgain> {};

TEST_P(OnceTwice, TheSecondOncePlaysTheRound) {
    start_tos();
    act("wait 3.5\nactivator\nwait-for Once\ntap-title Once\nwait " + std::to_string(GetParam().reopened_after) + "\n");
    const std::size_t reopened = shown().size();
    act("activator\nwait-for Once\nwait " + std::to_string(GetParam().look) + "\n");
    const std::size_t second = shown().size();
    act("tap-title Once\n");

    expect_every_announced_route_played();
    EXPECT_EQ(count_tips("start once", reopened) - count_tips("start once", second), 0)
        << "the first Once's pass started under the screen";
    EXPECT_EQ(count_tips("start once", second), 1);
    EXPECT_EQ(count_tips("Normal planning...", second), 1);
    EXPECT_EQ(session->rounds().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(DuringAPass, OnceTwice,
                         ::testing::Values(OnceAgain{"BeforeTheFirstPassStarts", 0.3, 1.0},
                                           OnceAgain{"AsTheFirstPassStarts", 1.0, 0.5}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
