// The route search end to end: the two concurrent frontiers, the early
// stops, the target path, the retry and the cursor path.
#include "qn/platform/clock.h"
#include "tests/solver/planner_fixture.h"
#include "tweak/solver/solve-state.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace qn::testing {
namespace {

// A clock that moves one millisecond each time it is read.
class SteppingClock final : public platform::Clock {
public:
    std::uint64_t ticks() override { return reads_.fetch_add(1) * 1'000'000; }
    platform::Timebase timebase() override { return {1, 1}; }
    platform::WallTime wall_time() override { return {}; }
    void sleep_for_microseconds(std::uint64_t) override {}

private:
    std::atomic<std::uint64_t> reads_{0};
};

class RouteSearch : public PlannerTest {
protected:
    // Three hearts a move apart among question runes: the board can give
    // exactly one combo.
    GameBoard one_combo() {
        return board("QQQQQQ\n"
                     "QHQHQQ\n"
                     "QQHQQQ\n"
                     "QQQQQQ\n"
                     "QQQQQQ\n");
    }
    GameBoard busy() { return board("LHRGGBGDLBGRLGDHBDDBGHHRDHLDDB"); }
    static std::string moves(const Solution& route) {
        std::string text;
        for (std::size_t i = 0; i < route.dirs.size(); ++i) text += dir_to_string(route.dirs[i]);
        return text;
    }
};

TEST_F(RouteSearch, FindsARouteThatReachesTheEstimateAndStopsBothFrontiers) {
    const GameBoard b = busy();
    const std::uint64_t index = next_index();
    const Solution s = engine.soluaton(b, index);
    EXPECT_EQ(s.algorithm_index, index);
    EXPECT_FALSE(s.dirs.empty());
    EXPECT_GE(s.combo(), 5u);
    // The route walks from its begin to its end on the board.
    EXPECT_FALSE(s.mapping_to_screen().empty());

    const GameBoard easy = one_combo();
    log.clear();
    const Solution quick = engine.soluaton(easy, next_index());
    EXPECT_EQ(quick.combo(), 1u);
    EXPECT_LE(quick.dirs.size(), 3u);
    // Each frontier ends either on its own estimate or on the other's stop flag.
    EXPECT_EQ(log.count("algorithm reach combo 1 max combo 1") + log.count("algorithm multi stop..."), 2);
    EXPECT_EQ(log.count("mutil-thread algorithm"), 1) << "solved at once: no retry";
}

TEST_F(RouteSearch, DepthCountsGenerationsOrGroupsOfFourInPowerfulMode) {
    struct Case {
        bool powerful;
        std::uint8_t depth;
        std::size_t longest;
    };
    const Case cases[] = {{false, 3, 3}, {false, 7, 7}, {true, 9, 8}};
    for (const Case& c : cases) {
        const GameBoard b = busy();
        // A preferred colour: no early stop at the estimate.
        g_game_settings.rune_priority[static_cast<int>(RuneType::Heart)] = PriorityType::Priority;
        g_game_settings.powerful = c.powerful;
        g_game_settings.preferences.max_depth = c.depth;
        g_game_settings.setup();
        log.clear();
        const Solution s = engine.soluaton(b, next_index());
        EXPECT_LE(s.dirs.size(), c.longest) << +c.depth;
        EXPECT_GE(s.combo(), 1u) << +c.depth;
        EXPECT_EQ(log.count("powerful alogrithm"), c.powerful ? 2 : 0);
        EXPECT_EQ(log.count("mutil-thread algorithm"), 1) << "solved: no retry";
    }
}

TEST_F(RouteSearch, BoardWithoutAMovableCellGivesTheEmptySolutionAfterOneRetry) {
    const GameBoard b = board("lhrggbgdlbgrlgdhbddbghhrdhlddb");
    const GameSettings before = g_game_settings;
    const Solution s = engine.soluaton(b, next_index());
    EXPECT_EQ(s.algorithm_index, 0u);
    EXPECT_TRUE(s.dirs.empty());
    EXPECT_FALSE(s.solved);
    EXPECT_EQ(log.count("sols is empty, reject this planning."), 4) << "two frontiers, two runs";
    EXPECT_EQ(log.count("mutil-thread algorithm"), 2);
    EXPECT_TRUE(g_game_settings == before);
}

TEST_F(RouteSearch, AnEstimateOfZeroStopsBeforeTheFirstGeneration) {
    const GameBoard b = board("QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ");
    const Solution s = engine.soluaton(b, next_index());
    EXPECT_TRUE(s.dirs.empty());
    EXPECT_EQ(log.count("algorithm reach combo 0 max combo 0") + log.count("algorithm multi stop..."), 4);
}

TEST_F(RouteSearch, TargetComboReturnsTheFirstRouteWithExactlyThatMany) {
    const GameBoard b = busy();
    g_game_settings.target_combo = 3;
    const std::uint64_t index = next_index();
    const Solution s = engine.soluaton(b, index);
    EXPECT_EQ(s.combo(), 3u);
    EXPECT_EQ(s.algorithm_index, index);
    EXPECT_EQ(log.count("find target combo 3 : 3"), 1);
    EXPECT_EQ(log.count("normal algorithm"), 1);
    EXPECT_EQ(log.count("mutil-thread algorithm"), 0);
}

TEST_F(RouteSearch, UnreachableTargetGivesTheBestRouteAfterAllGenerations) {
    const GameBoard b = one_combo();
    g_game_settings.target_combo = 6;
    g_game_settings.preferences.max_depth = 8;
    const Solution s = engine.soluaton(b, next_index());
    EXPECT_EQ(s.combo(), 1u);
    EXPECT_EQ(log.count("find target combo"), 0);
}

TEST_F(RouteSearch, StaleGenerationEndsBothFrontiersAndKeepsTheOldIndex) {
    const GameBoard b = busy();
    g_game_settings.powerful = true;
    // Logged by each frontier just before its loop: a newer planning starts.
    std::atomic<bool> bumped{false};
    log.on_line = [&](const std::string& line) {
        if (line.find("powerful alogrithm") != std::string::npos && !bumped.exchange(true)) ++g_algorithm_index;
    };
    const std::uint64_t index = next_index();
    const Solution s = engine.soluaton(b, index);
    log.on_line = nullptr;
    EXPECT_EQ(s.algorithm_index, index);
    EXPECT_TRUE(s.dirs.empty()) << "no generation ran";
    const std::string expected =
        "planning index error " + std::to_string(index) + " not " + std::to_string(index + 1) + ", cancel...";
    EXPECT_EQ(log.count(expected), 4) << "both frontiers, in the search and its retry";
}

TEST_F(RouteSearch, MissedGoalRetriesWiderDeeperInEightDirectionsThenRestoresTheSettings) {
    // An unknown cell in the bottom row: no route dissolves the whole row.
    // Only two cells move, so both runs stay short.
    const GameBoard b = board("hbrgl\n"
                              "rgldh\n"
                              "gldRB\n"
                              "ldhbi\n");
    g_game_settings.algorithm_strategy = AlgorithmStrategyType::BottomRow;
    g_game_settings.preferences.algorithm_complexity = 64;
    g_game_settings.preferences.max_depth = 60;
    const GameSettings before = g_game_settings;
    GameSettings during;
    std::mutex during_mutex; // both frontiers log the line
    log.on_line = [&](const std::string& line) {
        if (line.find("powerful alogrithm") == std::string::npos) return;
        std::lock_guard lock(during_mutex);
        during = g_game_settings;
    };
    SteppingClock clock;
    platform::Services stepping;
    stepping.clock = &clock;
    const std::uint64_t index = next_index();
    Solution s;
    {
        const platform::ScopedServices installed(stepping);
        s = engine.soluaton(b, index);
    }
    log.on_line = nullptr;

    // Each run's timer is read at its start and its end: a millisecond each.
    EXPECT_DOUBLE_EQ(s.algorithm_time, 0.002) << "the times of both runs";
    EXPECT_EQ(log.count("mutil-thread algorithm"), 2);
    EXPECT_TRUE(during.powerful);
    EXPECT_TRUE(during.allow_extend_dir);
    EXPECT_EQ(during.preferences.algorithm_complexity, 384);
    EXPECT_EQ(during.preferences.max_depth, 60);
    EXPECT_TRUE(g_game_settings == before);
    EXPECT_EQ(s.algorithm_index, index);
    EXPECT_FALSE(s.solved);
}

// Where the search stops is counted in generations, not by which thread
// got there first: each frontier gives what it had as the earliest
// generation at which either reached the estimate began, or its last
// route when it ended before that generation.
TEST(TwoFrontiers, GiveWhatTheyHadAtTheEarliestGenerationEitherReachedTheEstimate) {
    const auto route = [](double weight) {
        Solution s;
        s.weight = weight;
        return s;
    };
    MultiThreadPool pool;
    // Frontier 0 ran ahead and reached the estimate at generation 3 first;
    // frontier 1, behind, reached it at generation 1.
    for (const double weight : {1.0, 2.0, 6.0, 9.0}) pool.states[0].fronts.push_back(route(weight));
    pool.states[0].solutions = {route(9)};
    for (const double weight : {1.0, 5.0}) pool.states[1].fronts.push_back(route(weight));
    pool.states[1].solutions = {route(5)};
    pool.stop_at(3);
    pool.stop_at(1);
    EXPECT_FALSE(pool.stops_at(0));
    EXPECT_TRUE(pool.stops_at(1));
    EXPECT_EQ(pool.result().weight, 5) << "frontier 0 had 2 at generation 1";

    // A frontier whose search ended sooner gives its last route.
    pool.states[1].fronts.resize(1);
    pool.states[1].solutions = {route(4)};
    EXPECT_EQ(pool.result().weight, 4);
    pool.reset();
    EXPECT_FALSE(pool.stops_at(50));
}

TEST_F(RouteSearch, OnlyEvenColumnsMovable) {
    // Fire in column 0 is a move away from a run of three.
    const GameBoard b = board("RbLgDh"
                              "RhDrBl"
                              "GlBhLd"
                              "RdHbGr"
                              "HgBlDb");
    const Solution s = engine.soluaton(b, next_index());
    EXPECT_EQ(s.begin_cursor.col % 2, 0);
    EXPECT_GE(s.combo(), 1u);
}

TEST_F(RouteSearch, CursorPathStartsAtTheGivenCellOnly) {
    const GameBoard b = busy();
    const std::uint64_t index = next_index();
    const Solution s = engine.soluaton(b, Cursor(2, 3), index);
    EXPECT_EQ(s.begin_cursor, Cursor(2, 3));
    EXPECT_EQ(s.algorithm_index, index);
    EXPECT_GE(s.combo(), 1u);
    EXPECT_EQ(log.count("mutil-thread algorithm") + log.count("normal algorithm"), 0);

    const Solution off = engine.soluaton(b, Cursor(9, 9), next_index());
    EXPECT_TRUE(off.dirs.empty());
    EXPECT_EQ(off.algorithm_index, 0u) << "no start route: the empty solution";
}

TEST_F(RouteSearch, CallersFromTwoThreadsAreServedOneAtATime) {
    // The loop's work queue and the main queue (replanning in a drag) may
    // both plan: each must get the result it would have got alone.
    const GameBoard b = busy();
    const std::uint64_t index = next_index();
    const Solution whole = engine.soluaton(b, index);
    const Solution from_cell = engine.soluaton(b, Cursor(2, 3), index);

    for (int round = 0; round < 3; ++round) {
        Solution whole_again;
        Solution from_cell_again;
        std::thread work([&] { whole_again = engine.soluaton(b, index); });
        std::thread main([&] { from_cell_again = engine.soluaton(b, Cursor(2, 3), index); });
        work.join();
        main.join();
        EXPECT_EQ(whole_again.begin_cursor, whole.begin_cursor);
        EXPECT_EQ(moves(whole_again), moves(whole));
        EXPECT_EQ(from_cell_again.begin_cursor, from_cell.begin_cursor);
        EXPECT_EQ(moves(from_cell_again), moves(from_cell));
    }
}

TEST_F(RouteSearch, EqualRoutesEndInOrderOfLayersThenLengthThenArrival) {
    const GameBoard b = busy();
    g_game_settings.preferences.max_depth = 0; // the search loop only sorts
    SolveState state;
    state.board = b;
    state.solutions = {ranked(5, 2, 3, 1), ranked(5, 1, 4, 2), ranked(5, 1, 2, 3), ranked(5, 1, 2, 4),
                       ranked(6, 3, 9, 5)};
    engine.solve_board_step(state, g_algorithm_index);
    std::vector<std::uint64_t> order;
    for (const Solution& s : state.solutions) order.push_back(s.algorithm_index);
    EXPECT_EQ(order, (std::vector<std::uint64_t>{5, 3, 4, 2, 1}));
}

} // namespace
} // namespace qn::testing
