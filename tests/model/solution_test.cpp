/*
 * Tests the fixed-capacity Container and the Solution route record. Routes are built by a helper
 * that sets a beginning cell and then appends directions while stepping the end cursor. The
 * fixture sets a scale-1 layout of 100 x 100 cells with its top at y = 300, so cell (c, r) has its
 * centre at (50 + 100c, 350 + 100r). The tests cover how routes map to screen points, the
 * blocked-cell check, replaying a route part way, the run delay for each game, and the combo
 * texts.
 */
#include "tests/model/board_fixture.h"
#include "tweak/model/container.h"
#include "tweak/model/solution.h"

#include <gtest/gtest.h>

namespace {

using namespace qn;
using D = DirectionType;

TEST(Container, GrowsAtTheEndUpToItsCapacity) {
    Container<Match, 3> list;
    EXPECT_TRUE(list.empty());
    // Only the first three items fit. The counts 4 and 5 are dropped, so the last kept item has
    // count 3.
    for (std::uint8_t i = 1; i <= 5; ++i) list.push_back({0, RuneType::Fire, i});
    EXPECT_EQ(list.size(), 3u);
    EXPECT_TRUE(list.full());
    EXPECT_EQ(list[2].count, 3) << "a full container ignores further items";
    // Reading past the end gives a zero item rather than failing.
    EXPECT_EQ(list[3], Match{}) << "past the end reads a zero item";

    Container<Match, 3> copy = list;
    copy.clear();
    copy.push_back({1, RuneType::Water, 4});
    EXPECT_EQ(copy.size(), 1u);
    // After clear() the slot past the new end reads as zero again. The copy is separate from the
    // original, whose first item is unchanged.
    EXPECT_EQ(copy[1], Match{}) << "cleared items do not come back";
    EXPECT_EQ(list[0].count, 1);
}

// The end cursor is stepped with move() and no bounds check, so a route may run off the board.
// mapping_to_screen and get_cursor_at_index both have to cope with that.
Solution route(Cursor begin, std::initializer_list<D> moves) {
    Solution solution;
    solution.set_begin(begin);
    for (D d : moves) {
        solution.dirs.push_back(d);
        solution.cursor.move(d);
    }
    return solution;
}

class SolutionViews : public ::testing::Test {
protected:
    void SetUp() override {
        // Class 3 has scale 1, so pixels and points are the same.
        g_app_settings.screen_class = 3; // scale 1
        GameLayout& layout = g_game_settings.layout;
        layout.x = 0;
        layout.y = 300;
        layout.rune_width = 100;
        layout.rune_height = 100;
    }
    qn::testing::SettingsGuard guard;
};

TEST_F(SolutionViews, NewAndResetSolutionsTakeTheLayoutsSize) {
    Solution solution;
    // A new solution takes its overlay size from the current layout, which is 6 x 5 by default.
    // reset() reads the layout again, picking up 8 rows, and also clears the weight and the moves.
    EXPECT_EQ(solution.overlay.cols, 6);
    EXPECT_EQ(solution.overlay.rows, 5);
    solution.weight = 3;
    solution.dirs.push_back(D::Up);
    g_game_settings.layout.rows = 8;
    solution.reset();
    EXPECT_EQ(solution.overlay.rows, 8);
    EXPECT_EQ(solution.weight, 0);
    EXPECT_TRUE(solution.dirs.empty());
}

TEST_F(SolutionViews, SetBeginEmptiesTheRouteAndKeepsTheOutcome) {
    Solution solution = route({1, 1}, {D::Down, D::Right});
    solution.weight = 2.5;
    solution.matches.push_back({0, RuneType::Fire, 3});
    // set_begin moves both the begin and the end cursor to the new cell and drops the moves. The
    // weight and the matches found stay.
    solution.set_begin({4, 2});
    EXPECT_TRUE(solution.dirs.empty());
    EXPECT_EQ(solution.begin_cursor, Cursor(4, 2));
    EXPECT_EQ(solution.cursor, Cursor(4, 2));
    EXPECT_EQ(solution.weight, 2.5);
    EXPECT_EQ(solution.combo(), 1u);
}

TEST_F(SolutionViews, ScreenPointsOfAWalkableRoute) {
    const std::vector<Point> points = route({0, 0}, {D::Right, D::Down, D::DownRight}).mapping_to_screen();
    // There is one point per visited cell, beginning first: (0,0), (1,0), (1,1), (2,2). A route
    // with no moves gives the single centre of its cell.
    EXPECT_EQ(points, (std::vector<Point>{{50, 350}, {150, 350}, {150, 450}, {250, 550}}));
    EXPECT_EQ(route({2, 2}, {}).mapping_to_screen(), std::vector<Point>{Point(250, 550)}) << "a tap";
}

TEST_F(SolutionViews, UnwalkableRoutesGiveNoPoints) {
    // From (0,1), Right, Left, Left reaches column -1, so the whole route gives no points.
    EXPECT_TRUE(route({0, 1}, {D::Right, D::Left, D::Left}).mapping_to_screen().empty()) << "leaves the board";
    Solution elsewhere = route({0, 0}, {D::Right, D::Down});
    // Here the stored end cursor no longer matches where the moves lead, and that also gives no
    // points.
    elsewhere.cursor = {0, 0};
    EXPECT_TRUE(elsewhere.mapping_to_screen().empty());
}

TEST_F(SolutionViews, ExtendedTosRoutesLieThreeCellsHigher) {
    g_game_settings.game_type = GameType::TOS;
    const std::vector<Point> normal = route({1, 4}, {D::Up}).mapping_to_screen();
    g_game_settings.layout.rows = 8;
    const std::vector<Point> extended = route({1, 4}, {D::Up}).mapping_to_screen();
    ASSERT_EQ(normal.size(), 2u);
    ASSERT_EQ(extended.size(), 2u);
    // With 8 rows a TOS route is drawn three cell heights higher: 3 * 100 = 300 points.
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(extended[i], Point(normal[i].x, normal[i].y - 300));
    g_game_settings.game_type = GameType::PAD;
    EXPECT_EQ(route({1, 4}, {D::Up}).mapping_to_screen(), normal) << "only TOS boards are extended";
}

// The walk visits (0,0), (1,0), (2,0), (3,0) and (3,1), and the runes are indexed [col][row].
// is_block(board, n) looks only at cells after position n along the route and before the last one.
// So the locked (2,0) counts for n = 0 and n = 1 but not for n = 2. The begin cell and the last
// cell are never looked at.
TEST_F(SolutionViews, BlockedTestSkipsTheFirstCellsAndTheLast) {
    Overlay board = qn::testing::board(std::string(30, 'R'));
    const Solution one_move = route({0, 0}, {D::Right});
    board.runes[0][0].movable = false;
    EXPECT_FALSE(one_move.is_block(board, 0));

    const Solution walk = route({0, 0}, {D::Right, D::Right, D::Right, D::Down});
    board.runes[2][0].movable = false; // reached after two moves
    EXPECT_TRUE(walk.is_block(board, 0));
    EXPECT_TRUE(walk.is_block(board, 1));
    EXPECT_FALSE(walk.is_block(board, 2));
    board.runes[2][0].movable = true;
    board.runes[3][1].movable = false; // the last cell is never tested
    EXPECT_FALSE(walk.is_block(board, 0));
}

TEST_F(SolutionViews, CursorPartWayAlongTheRoute) {
    const Solution walk = route({1, 1}, {D::Right, D::Down, D::Down});
    // The index is the number of moves to replay from begin. Index 2 gives (1,1), then Right to
    // (2,1), then Down to (2,2). Any index not below the route's length gives begin.
    EXPECT_EQ(walk.get_cursor_at_index(0), Cursor(1, 1));
    EXPECT_EQ(walk.get_cursor_at_index(2), Cursor(2, 2));
    EXPECT_EQ(walk.get_cursor_at_index(3), Cursor(1, 1)) << "the route's length gives begin";
    EXPECT_EQ(walk.get_cursor_at_index(9), Cursor(1, 1));
    // From (0,0), Up would leave the board and is skipped, so after two moves only Right has been
    // taken, reaching (1,0).
    EXPECT_EQ(route({0, 0}, {D::Up, D::Right, D::Down}).get_cursor_at_index(2), Cursor(1, 0))
        << "a move off the board is skipped";
}

TEST_F(SolutionViews, RunDelayByGame) {
    Solution solution = route({0, 0}, {});
    g_game_settings.game_type = GameType::PAD;
    // An empty route on PAD gives 2 * 0.05 seconds.
    EXPECT_DOUBLE_EQ(solution.run_delay(), 2 * 0.05);
    solution = route({0, 0}, {D::Right, D::Left, D::Right, D::Left, D::Right, D::Left, D::Right, D::Left,
                              D::Right, D::Left});
    // The same 10-move route, with 2 combo times and 4 matches, gives a different delay for each
    // game.
    solution.combo_times = 2;
    for (int i = 0; i < 4; ++i) solution.matches.push_back({0, RuneType::Fire, 3});
    g_game_settings.game_type = GameType::TOS;
    EXPECT_DOUBLE_EQ(solution.run_delay(), 2.4);
    g_game_settings.game_type = GameType::SANGO;
    EXPECT_DOUBLE_EQ(solution.run_delay(), 3.2);
    g_game_settings.game_type = GameType::KMA;
    EXPECT_DOUBLE_EQ(solution.run_delay(), 1.0);
}

TEST_F(SolutionViews, ComboTexts) {
    Solution solution;
    EXPECT_EQ(solution.combo_message(), "combo : 0\n");
    EXPECT_EQ(solution.combo_line_message(), "combo : 0 ");
    solution.matches.push_back({0, RuneType::Fire, 3});
    solution.matches.push_back({0, RuneType::Water, 4});
    solution.matches.push_back({1, RuneType::Heart, 3});
    // The multi-line text puts one line per value of a match's first field, listing the letter and
    // count of each match. The single-line text lists them all, and the Chinese language setting
    // swaps the letters for characters.
    EXPECT_EQ(solution.combo_message(), "combo : 3\n0 - R 3 B 4 \n1 - H 3 \n");
    EXPECT_EQ(solution.combo_line_message(), "combo : 3 H 3 R 3 B 4 ");
    g_game_settings.preferences.language = LanguageType::TraditionalChinese;
    EXPECT_EQ(solution.combo_line_message(), "combo : 3 心 3 火 3 水 4 ");
}

} // namespace
