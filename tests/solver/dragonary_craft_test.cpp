// The three Dragonary Craft solvers.
#include "tests/solver/planner_fixture.h"

#include <set>
#include <utility>

namespace qn::testing {
namespace {

using D = DirectionType;

// A board where no two neighbours, diagonal ones included, share a colour
// (hearts, water, wood and light in 2 x 2 tiles), with some cells replaced.
std::string tiled(int cols, int rows, const std::vector<std::pair<Cursor, char>>& replaced = {}) {
    std::string text;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            // The index is row parity times two plus column parity: (0, 0) gives 'H', (1, 0) 'B',
            // (0, 1) 'G' and (1, 1) 'L'. Horizontal, vertical and diagonal neighbours therefore
            // always get different letters.
            char letter = "HBGL"[2 * (row % 2) + col % 2];
            // Every entry is checked, so when a cell is listed twice the later replacement wins.
            // Entries outside the board never match a cell.
            for (const auto& [cell, replacement] : replaced) {
                if (cell == Cursor(static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row))) letter = replacement;
            }
            text += letter;
        }
        text += '\n';
    }
    return text;
}

// For example, column_of('R', 2, 8) turns all eight cells of column 2 into 'R'.
std::vector<std::pair<Cursor, char>> column_of(char letter, std::uint8_t col, std::uint8_t rows) {
    std::vector<std::pair<Cursor, char>> cells;
    for (std::uint8_t row = 0; row < rows; ++row) cells.push_back({Cursor(col, row), letter});
    return cells;
}

class DragonaryCraft : public PlannerTest {
protected:
    // Every call through this helper also checks that g_game_settings compares equal before and
    // after the solver runs.
    Solution connection(const GameBoard& b, std::uint64_t index) {
        const GameSettings before = g_game_settings;
        Solution s = engine.dragonary_craft_pattern_of_connection_solution(b, index);
        EXPECT_TRUE(g_game_settings == before) << "settings restored";
        return s;
    }
};

TEST_F(DragonaryCraft, ConnectionFollowsALineOfEightForSixMoves) {
    // The only same-colour neighbours on this board are the eight cells of column 2.
    const GameBoard b = board(tiled(6, 8, column_of('R', 2, 8)));
    const std::uint64_t index = next_index();
    const Solution s = connection(b, index);
    EXPECT_EQ(s.algorithm_index, index);
    EXPECT_EQ(s.begin_cursor, Cursor(2, 0));
    // The deque of directions is copied into a vector so it can be compared as a whole.
    EXPECT_EQ(std::vector<D>(s.dirs.begin(), s.dirs.end()), std::vector<D>(6, D::Down));
    for (std::uint8_t col = 0; col < 6; ++col) {
        for (std::uint8_t row = 0; row < 8; ++row) {
            EXPECT_EQ(s.overlay.rune(Cursor(col, row)).type, b.overlay.rune(Cursor(col, row)).type)
                << "no rune changes place";
        }
    }
    // The solver must log its length exactly once.
    EXPECT_EQ(log.count("pattern_of_connection solution length : 6"), 1);
}

TEST_F(DragonaryCraft, ConnectionCases) {
    struct Case {
        const char* name;
        std::vector<std::pair<Cursor, char>> replaced;
        Cursor begin;
        std::size_t moves;
    };
    // Diagonal contact counts as a connection, so (3, 3) and (4, 4) take one move. A 2x2 block
    // takes three moves to cover four cells. A plain tiled board gives no moves, begins at (0, 0),
    // and the empty solution carries index 0.
    const std::vector<Case> cases = {
        {"corner contact joins", {{Cursor(3, 3), 'D'}, {Cursor(4, 4), 'D'}}, Cursor(3, 3), 1},
        {"a 2x2 block is walked once", {{Cursor(2, 2), 'D'}, {Cursor(3, 2), 'D'}, {Cursor(2, 3), 'D'}, {Cursor(3, 3), 'D'}},
         Cursor(2, 2), 3},
        {"no neighbour of one colour", {}, Cursor(0, 0), 0},
    };
    for (const Case& c : cases) {
        const GameBoard b = board(tiled(6, 8, c.replaced));
        const Solution s = connection(b, next_index());
        EXPECT_EQ(s.begin_cursor, c.begin) << c.name;
        ASSERT_EQ(s.dirs.size(), c.moves) << c.name;
        // The walk starts at s.cursor and adds the cursor after each move. If every cell is
        // distinct, the set holds moves plus one entries.
        std::set<std::pair<int, int>> visited = {{s.cursor.col, s.cursor.row}};
        for (std::size_t k = 0; k < c.moves; ++k) {
            const Cursor at = s.get_cursor_at_index(k);
            visited.insert({at.col, at.row});
        }
        EXPECT_EQ(visited.size(), c.moves + 1) << c.name << ": a cell entered twice";
        if (c.moves == 0) {
            EXPECT_EQ(s.algorithm_index, 0u) << "the empty solution";
        }
    }
}

TEST_F(DragonaryCraft, ConnectionNeverStartsOnADisabledColour) {
    const GameBoard b = board(tiled(6, 8, column_of('R', 2, 8)));
    // The column of 'R' is the only group on the board, so disabling Fire leaves the solver
    // nothing to connect.
    g_game_settings.dragonary_color[static_cast<int>(RuneType::Fire)] = false;
    const Solution s = connection(b, next_index());
    EXPECT_TRUE(s.dirs.empty());
}

TEST_F(DragonaryCraft, DestructionTakesTheFirstCellWhoseMoveMakesTheMostCombos) {
    // Moving the dark rune at (2, 0) down, or the fire below it up, makes
    // fire and dark runs at once.
    const GameBoard b = board("RRDBHB\n"
                              "GLRDDL\n"
                              "HBHBHB\n"
                              "GLGLGL\n"
                              "HBHBHB\n");
    const std::uint64_t index = next_index();
    const GameSettings before = g_game_settings;
    const Solution s = engine.dragonary_craft_spell_of_destruction_solution(b, index);
    EXPECT_TRUE(g_game_settings == before);
    EXPECT_EQ(s.algorithm_index, index);
    // Both moves give two combos; (2, 0) comes first, so it wins over the fire rune below moving
    // up.
    EXPECT_EQ(s.begin_cursor, Cursor(2, 0));
    EXPECT_EQ(std::vector<D>(s.dirs.begin(), s.dirs.end()), std::vector<D>{D::Down});
    EXPECT_EQ(s.combo(), 2u);
    EXPECT_EQ(log.count("spell_of_destruction solution combo : 2"), 1);
}

TEST_F(DragonaryCraft, DestructionWithoutAnyComboGivesTheEmptySolution) {
    // On the plain tiled board no single move makes a combo, so the solver returns index 0 instead
    // of the index it was given.
    const GameBoard b = board(tiled(6, 5));
    const Solution s = engine.dragonary_craft_spell_of_destruction_solution(b, next_index());
    EXPECT_EQ(s.algorithm_index, 0u);
    EXPECT_EQ(s.combo(), 0u);
    EXPECT_TRUE(s.dirs.empty());
}

TEST_F(DragonaryCraft, TranspositionFindsTheLargestFourConnectedRegion) {
    struct Case {
        const char* name;
        std::vector<std::pair<Cursor, char>> replaced;
        Cursor begin;
        double weight;
    };
    const std::vector<Case> cases = {
        {"two plus signs of five: the first in column order",
         {{Cursor(0, 2), 'D'}, {Cursor(1, 1), 'D'}, {Cursor(1, 2), 'D'}, {Cursor(1, 3), 'D'}, {Cursor(2, 2), 'D'},
          {Cursor(3, 2), 'R'}, {Cursor(4, 1), 'R'}, {Cursor(4, 2), 'R'}, {Cursor(4, 3), 'R'}, {Cursor(5, 2), 'R'}},
         Cursor(0, 2), 5.0},
        {"a diagonal neighbour is another region",
         {{Cursor(2, 2), 'D'}, {Cursor(2, 3), 'D'}, {Cursor(3, 4), 'D'}}, Cursor(2, 2), 2.0},
        {"no region of two", {}, Cursor(0, 0), 0.0},
    };
    for (const Case& c : cases) {
        const GameBoard b = board(tiled(6, 5, c.replaced));
        const std::uint64_t index = next_index();
        const GameSettings before = g_game_settings;
        const Solution s = engine.dragonary_craft_seal_of_transposition_solution(b, index);
        EXPECT_TRUE(g_game_settings == before);
        // Unlike the other two solvers, this one keeps the given index even when no region is
        // found.
        EXPECT_EQ(s.algorithm_index, index) << c.name;
        EXPECT_EQ(s.begin_cursor, c.begin) << c.name;
        // The weight equals the region's size, 5 for a plus sign and 2 for the vertical pair. It
        // is 0 when no region exists.
        EXPECT_DOUBLE_EQ(s.weight, c.weight) << c.name;
        EXPECT_TRUE(s.dirs.empty()) << c.name;
    }
}

} // namespace
} // namespace qn::testing
