// Orders on routes, the beam cut, moves with the trail rule, the cascade
// steps and route evaluation: everything of the planner that runs on one
// thread.
#include "tests/solver/planner_fixture.h"
#include "tweak/solver/solution-order.h"

#include <gmock/gmock.h>

namespace qn::testing {
namespace {

using D = DirectionType;

// ranked takes a score and then the two tie-breaking values the test name gives, and each case
// checks both argument orders. The last case shows desc_compare_solution is strict: with equal
// routes, neither comes first.
TEST(SolutionOrder, HigherScoreThenFewerLayersThenShorterRoute) {
    struct Case {
        Solution a, b;
        bool a_first, b_first;
    };
    const Case cases[] = {
        {ranked(10, 3, 9), ranked(9, 0, 0), true, false},
        {ranked(10, 1, 9), ranked(10, 2, 1), true, false},
        {ranked(10, 1, 3), ranked(10, 1, 5), true, false},
        {ranked(10, 1, 5), ranked(10, 1, 5), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desc_compare_solution(c.a, c.b), c.a_first);
        EXPECT_EQ(desc_compare_solution(c.b, c.a), c.b_first);
    }
}

// Unlike desc_compare_solution, this compare is not strict: two against two is true.
TEST(SolutionOrder, MatchComboCompareIsAtLeastAsManyCombos) {
    Solution two, three;
    for (int i = 0; i < 2; ++i) two.matches.push_back(Match{});
    for (int i = 0; i < 3; ++i) three.matches.push_back(Match{});
    EXPECT_TRUE(match_combo_compare_solution(three, two));
    EXPECT_TRUE(match_combo_compare_solution(two, two));
    EXPECT_FALSE(match_combo_compare_solution(two, three));
}

// Scores 1 5 3 5 2 4 sit at indices 0 to 5. A width of three keeps 5, 5 and 4, that is indices 1,
// 3 and 5. Only the front place is fixed and the rest may come in any order; the returned
// threshold is the 4 of the weakest route kept.
TEST(BeamCut, KeepsTheBestWidthWithTheFirstBestInFront) {
    std::vector<Solution> frontier;
    const double weights[] = {1, 5, 3, 5, 2, 4};
    for (std::uint64_t i = 0; i < 6; ++i) frontier.push_back(ranked(weights[i], 1, 1, i));

    const double threshold = reduce_nth_element_array(frontier, 3);

    ASSERT_EQ(frontier.size(), 3u);
    EXPECT_EQ(frontier[0].algorithm_index, 1u) << "of the two fives the first comes first";
    std::vector<std::uint64_t> kept;
    for (const Solution& s : frontier) kept.push_back(s.algorithm_index);
    EXPECT_THAT(kept, ::testing::UnorderedElementsAre(1u, 3u, 5u));
    EXPECT_EQ(threshold, 4.0) << "the score of the weakest route kept";
}

// At or under the width nothing is cut, the order stays, and the threshold is 0.
TEST(BeamCut, LeavesAFrontierWithinTheWidthAlone) {
    std::vector<Solution> frontier = {ranked(1, 0, 0, 7), ranked(2, 0, 0, 8)};
    EXPECT_EQ(reduce_nth_element_array(frontier, 2), 0.0);
    ASSERT_EQ(frontier.size(), 2u);
    EXPECT_EQ(frontier[0].algorithm_index, 7u);
}

// The pool compares the first route of states[0] with the first of states[1]. The higher score
// wins, a tie goes to states[1], an empty frontier loses, and with both empty the result is a
// default solution with index 0.
TEST(MultiThreadPool, ResultIsTheBetterFirstRouteTiesToFrontierOne) {
    struct Case {
        std::vector<double> odd, even; // first-route scores of frontiers 0 and 1; empty: no route
        std::uint64_t tag;             // 1: frontier 0's route, 2: frontier 1's, 0: the empty solution
    };
    const Case cases[] = {
        {{6}, {5}, 1},
        {{5}, {6}, 2},
        {{5}, {5}, 2},
        {{5.0000001}, {5}, 2}, // equal in single precision
        {{}, {3}, 2},
        {{3}, {}, 1},
        {{}, {}, 0},
    };
    for (const Case& c : cases) {
        MultiThreadPool pool;
        for (const double w : c.odd) pool.states[0].solutions.push_back(ranked(w, 1, 1, 1));
        for (const double w : c.even) pool.states[1].solutions.push_back(ranked(w, 1, 1, 2));
        EXPECT_EQ(pool.result().algorithm_index, c.tag);
    }
}

class Moves : public PlannerTest {};

// Lower-case g is unmovable. From (0,0) with no move yet, Up and Left leave the board and
// DownRight would enter g at (1,1). After one Right only the exact reverse, Left, is barred:
// LeftDown to (0,1) is allowed, and Down is blocked by g rather than by the reversal rule.
TEST_F(Moves, NoReversalStayOnTheBoardEnterMovableCellsOnly) {
    const GameBoard b = board("R B G H\n"
                              "B g L D\n"
                              "H R D L\n");
    const Solution at_start = walk(b, Cursor(0, 0), {});
    const Solution moved_right = walk(b, Cursor(0, 0), {D::Right});
    struct Case {
        const Solution& route;
        DirectionType direction;
        bool allowed;
    };
    const Case cases[] = {
        {at_start, D::Up, false},          {at_start, D::Left, false},       {at_start, D::Down, true},
        {at_start, D::Right, true},        {at_start, D::DownRight, false},  // into the unmovable g
        {moved_right, D::Left, false},     {moved_right, D::Down, false},    {moved_right, D::Right, true},
        {moved_right, D::LeftDown, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine.can_move_cursor_in_solution(c.route, c.direction), c.allowed)
            << dir_to_string(c.direction) << " from " << +c.route.cursor.col << "," << +c.route.cursor.row;
    }
}

// Holding G at (0,1) and moving Up swaps it with R at (0,0). Whole Rune values are compared, so
// flags count as well as types. cursor follows the held rune, while begin_cursor keeps the start.
TEST_F(Moves, AMoveSwapsTheWholeRunesAndRecordsTheDirection) {
    const GameBoard b = board("R b\n"
                              "G H\n");
    Solution route = walk(b, Cursor(0, 1), {D::Up});
    EXPECT_EQ(route.overlay.rune(Cursor(0, 0)), Rune(RuneType::Wood, PriorityType::Normal, false, true));
    EXPECT_EQ(route.overlay.rune(Cursor(0, 1)), Rune(RuneType::Fire, PriorityType::Normal, false, true));
    EXPECT_EQ(route.cursor, Cursor(0, 0));
    EXPECT_EQ(route.begin_cursor, Cursor(0, 1));
    ASSERT_EQ(route.dirs.size(), 1u);
    EXPECT_EQ(route.dirs[0], D::Up);
}

// The snake runs along row 0, back along row 1 and down into row 2 without revisiting a cell, so
// each reached cell has a single age. With avoid_trail 6, a cell left 1 to 5 moves ago is
// unmovable and frees up at 6: after 6 moves the start cell (k = 0) is movable again, while the
// cell reached after move 1 is still blocked.
TEST_F(Moves, TrailRuleBlocksTheCellsLeftOneToFiveMovesAgo) {
    const GameBoard b = board("HBRGLD\n"
                              "BRGLDH\n"
                              "RGLDHB\n"
                              "GLDHBR\n"
                              "LDHBRG\n");
    g_game_settings.tos.avoid_trail = 6;
    const std::vector<DirectionType> snake = {D::Right, D::Right, D::Right, D::Right, D::Right, D::Down,
                                              D::Left,  D::Left,  D::Left,  D::Left,  D::Left,  D::Down};
    Solution route = walk(b, Cursor(0, 0), {});
    std::vector<Cursor> reached = {route.cursor};
    for (const DirectionType move : snake) {
        engine.set_move_cursor_in_solution(route, move);
        reached.push_back(route.cursor);
        const std::size_t moves = reached.size() - 1;
        for (std::size_t k = 0; k < moves; ++k) {
            EXPECT_EQ(route.overlay.rune(reached[k]).movable, moves - k >= 6)
                << "after " << moves << " moves, the cell reached after " << k;
        }
        // The cell under the cursor is exempt from the trail rule.
        EXPECT_TRUE(route.overlay.rune(route.cursor).movable) << "the held rune";
    }
}

class Cascade : public PlannerTest {};

TEST_F(Cascade, RunesFallDownOrUpDependingOnTheGame) {
    struct Case {
        GameType game;
        const char* expected; // the board after the drop; 'I' marks an empty cell
    };
    const Case cases[] = {
        {GameType::TOS, "IIIbRgLR"},
        {GameType::SANGOPUZZLE, "RbLgIRII"},
        {GameType::MASM, "RbLgIRII"},
    };
    for (const Case& c : cases) {
        GameBoard b = board("Rb\n"
                            "Gg\n"
                            "LD\n"
                            "HR\n");
        g_game_settings.game_type = c.game;
        Overlay& o = b.overlay;
        for (const Cursor cell : {Cursor(0, 1), Cursor(0, 3), Cursor(1, 2)}) o.rune(cell).type = RuneType::None;
        // The gaps come from the None types set above, not from any match.
        engine.in_place_drop_empty_spaces(o, MatchResult());
        std::string shown;
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 2; ++col) {
                const Rune& r = o.runes[col][row];
                shown += r.type == RuneType::None ? "I" : rune_type_to_string(r.type, r.movable);
            }
        }
        EXPECT_EQ(shown, c.expected) << game_type_to_string(c.game);
    }
}

// Column 0 of an all-H board gets a Fire run in fill only, so the board's own runes stay H. Runs
// of four and five end with two Light runes, whose rows depend on the run and on whether row 4 is
// empty. A run of three, or the Normal strategy, leaves the column as it was. In every case the
// other marked cells keep their H.
TEST_F(Cascade, BabylonDropWritesTwoRunesPerFourInAColumn) {
    struct Case {
        int top, length;
        bool cell_4_empty;
        AlgorithmStrategyType strategy;
        const char* column; // rows 0..4 of column 0 afterwards: L for the babylon colour
    };
    const Case cases[] = {
        {1, 4, true, AlgorithmStrategyType::Babylon, "HHHLL"},
        {1, 4, false, AlgorithmStrategyType::Babylon, "HHLLH"},
        {0, 4, false, AlgorithmStrategyType::Babylon, "HHLLH"},
        {0, 5, false, AlgorithmStrategyType::Babylon, "HHHLL"},
        {1, 3, true, AlgorithmStrategyType::Babylon, "HHHHI"},
        {1, 4, true, AlgorithmStrategyType::Normal, "HHHHI"},
    };
    for (const Case& c : cases) {
        GameBoard b = board("HHHHHH\nHHHHHH\nHHHHHH\nHHHHHH\nHHHHHH\n");
        g_game_settings.algorithm_strategy = c.strategy;
        g_game_settings.tos.babylon_color = RuneType::Light;
        if (c.cell_4_empty) b.overlay.runes[0][4].type = RuneType::None;
        MatchResult m;
        for (int row = c.top; row < c.top + c.length; ++row) m.fill[0][row] = static_cast<std::uint8_t>(RuneType::Fire);
        engine.in_place_drop_babylon(b.overlay, m);
        std::string column;
        for (int row = 0; row < 5; ++row) {
            const RuneType t = b.overlay.runes[0][row].type;
            column += t == RuneType::None ? "I" : rune_type_to_string(t, true);
        }
        EXPECT_EQ(column, c.column) << "run from row " << c.top << " of " << c.length;
    }
}

class Evaluation : public PlannerTest {
protected:
    // Evaluations use the strategy of the engine's last search.
    void use_strategy_of(const GameBoard& b) {
        // A search with max_depth 0, placed between push() and pop(), gives the engine the
        // strategy that the following evaluation uses.
        g_game_settings.push();
        g_game_settings.preferences.max_depth = 0;
        engine.soluaton(b, Cursor(0, 0), next_index());
        g_game_settings.pop();
    }

    Solution evaluated(const GameBoard& b) {
        use_strategy_of(b);
        // A route from (0,0) with no moves, so the board is scored as given and the cascade comes
        // from the layout alone.
        Solution route = walk(b, Cursor(0, 0), {});
        engine.evaluate_solution(b, route);
        return route;
    }

    // R R R in the middle row; the G above it falls onto two more G.
    GameBoard cascade() {
        // Fire at row 2, columns 0 to 2, dissolves in layer 0. Column 0 then reads H G _ G G from
        // the top; H and G drop one row, and rows 2 to 4 make the wood run of layer 1.
        return board("HBDLHD\n"
                     "GLHBDL\n"
                     "RRRHBG\n"
                     "GDBLGH\n"
                     "GHLDLB\n");
    }
};

// combo_times is 2, one per dissolving layer. Each layer scores 0.5 for its combo plus 0.5 for
// each of its three cells, which is 2, so the two layers make 4.0.
TEST_F(Evaluation, ScoresEveryLayerOfTheCascade) {
    const Solution s = evaluated(cascade());
    EXPECT_EQ(s.combo_times, 2);
    EXPECT_THAT(std::vector<Match>(s.matches.begin(), s.matches.end()),
                ::testing::ElementsAre(Match{0, RuneType::Fire, 3}, Match{1, RuneType::Wood, 3}));
    // Per layer: half a point per combo and per dissolving cell.
    EXPECT_DOUBLE_EQ(s.weight, 4.0);
    EXPECT_TRUE(s.solved);
}

// Only layer 0 counts: 0.5 for the fire combo and 1.5 for its three cells give 2.0.
TEST_F(Evaluation, StableComboCountsOnlyTheFirstLayer) {
    g_game_settings.stable_combo = true;
    const Solution s = evaluated(cascade());
    EXPECT_EQ(s.combo_times, 1);
    EXPECT_EQ(s.combo(), 1u);
    EXPECT_DOUBLE_EQ(s.weight, 2.0);
}

// setup() is rerun after first_color changes. Barring fire, which dissolves first, zeroes the
// whole route. Barring wood, which dissolves only in layer 1, still leaves 4.5 and both combos.
TEST_F(Evaluation, FirstColourRule) {
    struct Case {
        RuneType barred;
        double weight;
        std::size_t combos;
    };
    const Case cases[] = {
        {RuneType::Fire, 0.0, 0}, // the first layer dissolves fire: nothing counts
        {RuneType::Wood, 4.5, 2}, // wood only falls later; the allowed fire combo adds 0.5
    };
    for (const Case& c : cases) {
        const GameBoard b = cascade();
        g_game_settings.first_color[static_cast<int>(c.barred)] = false;
        g_game_settings.setup();
        const Solution s = evaluated(b);
        EXPECT_DOUBLE_EQ(s.weight, c.weight) << rune_type_to_string(c.barred, true);
        EXPECT_EQ(s.combo(), c.combos);
        // Restored after each case, so the next case bars only its own colour.
        g_game_settings.first_color[static_cast<int>(c.barred)] = true;
    }
}

// In column 0 the B and R pairs of rows 2 to 5 dissolve, and the G of rows 0 and 1 fall onto the G
// of row 6. Layer 0's 26 combos add weight but none reach matches; only the wood combo of layer 1
// is recorded, while combo_times still counts both layers.
TEST_F(Evaluation, TwentyCombosInOneLayerAreScoredButNotRecorded) {
    // Fire and water pairs everywhere (26 combos at once); the wood above
    // the pairs of column 0 then falls into a run of three.
    const GameBoard b = board("GBRBRBR\n"
                              "GBRBRBR\n"
                              "BRBRBRB\n"
                              "BRBRBRB\n"
                              "RBRBRBR\n"
                              "RBRBRBR\n"
                              "GRBRBRB\n"
                              "LRBRBRB\n");
    g_game_settings.tos.short_combo[static_cast<int>(RuneType::Fire)] = true;
    g_game_settings.tos.short_combo[static_cast<int>(RuneType::Water)] = true;
    const Solution s = evaluated(b);
    EXPECT_EQ(s.combo_times, 2);
    EXPECT_THAT(std::vector<Match>(s.matches.begin(), s.matches.end()),
                ::testing::ElementsAre(Match{1, RuneType::Wood, 3}));
    EXPECT_GT(s.weight, 20.0) << "the big layer still scores";
}

} // namespace
} // namespace qn::testing
