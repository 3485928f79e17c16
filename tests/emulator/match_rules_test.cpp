/*
 * Checks find_dissolving against hand-made boards: both the ordered list of combos it reports and
 * the set of cells it marks. Each board is a string with one row per line, which the fixture's
 * grid turns into rune kinds. The result's cells are a bit set indexed by RuneGrid::index, so
 * counting its bits gives the number of dissolving runes.
 */
#include "emulator/match-rules.h"
#include "tests/emulator/game_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace qn;
using namespace qn::emulator;
using qn::emulator::testing::grid;

// These cases pin down the grouping rule. Runs of one kind touching side by side join into a
// single combo, while runs touching only at a corner stay two. Combos of different kinds come out
// column by column.
TEST(MatchRules, CombosOfSmallBoards) {
    const struct {
        const char* name;
        const char* board;
        std::vector<Combo> combos;
        int dissolving;
    } cases[] = {
        {"no run of three", "RRBG\nBBGR\nGGRB", {}, 0},
        {"a row of three", "RRRG\nBGBL\nGBGD", {{RuneType::Fire, 3}}, 3},
        {"a column of five", "R\nR\nR\nR\nR", {{RuneType::Fire, 5}}, 5},
        {"an L is one combo", "RBB\nRBG\nRRR", {{RuneType::Fire, 5}}, 5},
        {"runs side by side join", "RRRB\nRRRG\nBGBL", {{RuneType::Fire, 6}}, 6},
        {"corner contact keeps two", "RRRB\nGBGR\nBGBR\nLGDR", {{RuneType::Fire, 3}, {RuneType::Fire, 3}}, 6},
        {"two kinds, column by column order", "BGGG\nBDRL\nBLDR", {{RuneType::Water, 3}, {RuneType::Wood, 3}}, 6},
        {"a rune beside a run stays", "RRRR\nRBGB\nBGBG", {{RuneType::Fire, 4}}, 4},
        {"kinds below heart never dissolve", "QQQ\nCCC\nIII", {}, 0},
        {"jammers dissolve", "NNN\nBGB\nGBG", {{RuneType::Jammer, 3}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Dissolving result = find_dissolving(grid(c.board));
        EXPECT_EQ(result.combos, c.combos);
        EXPECT_EQ(static_cast<int>(result.cells.count()), c.dissolving);
    }
}

// Only the three fires of row 0 form a run. The Bs of row 1 are pairs split by a G, so they and
// every other cell must stay unmarked.
TEST(MatchRules, MarksExactlyTheRunCells) {
    const RuneGrid board = grid("GRRRG\nBBGBB\nGGBGG");
    const Dissolving result = find_dissolving(board);
    for (int col = 0; col < board.cols(); ++col) {
        for (int row = 0; row < board.rows(); ++row) {
            const bool in_run = row == 0 && col >= 1 && col <= 3;
            EXPECT_EQ(result.cells.test(RuneGrid::index({col, row})), in_run) << col << "," << row;
        }
    }
}

} // namespace
