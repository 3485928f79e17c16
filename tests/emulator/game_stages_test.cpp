// The TOS game's screens and rune states: what a finger does to them.
#include "emulator/puzzle-game.h"
#include "emulator/scenario.h"
#include "tests/emulator/game_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;
using qn::emulator::testing::grid;
using qn::emulator::testing::kSixKinds;
using qn::emulator::testing::settle;
using qn::emulator::testing::text;

// Writes a look state straight onto one cell's mark through prepare, whose callback also receives
// the game's random engine. The tests use it to plant a fixed or frozen rune before the first
// touch.
void mark(PuzzleGame& game, Cell cell, LookFamily state) {
    game.prepare([&](RuneGrid& board, std::mt19937_64&) { board.mark(cell).state = state; });
}

// In the dialog stage the press still succeeds, but the drag cannot enter a neighbour. Release
// only clears the dialog flag: the board is unchanged and no turn is recorded.
TEST(GameStages, ATapClosesTheDialogAndMovesNoRune) {
    PuzzleGame game(grid("HBR\nGLD\nBRG"), kSixKinds, 1, {}, {.stage = Stage::dialog});
    EXPECT_TRUE(game.view().dialog);
    ASSERT_TRUE(game.press({2, 0}));
    EXPECT_FALSE(game.enter({1, 0}));
    game.release();
    EXPECT_FALSE(game.view().dialog);
    EXPECT_EQ(game.board(), grid("HBR\nGLD\nBRG"));
    EXPECT_TRUE(game.turns().empty());
}

// Scenario::question with seed 3 gives a 6 by 5 board with (4, 4) hidden. One press at (5, 1) must
// reveal all 30 cells, not only the touched one.
TEST(GameStages, HiddenRunesShowThemselvesAtTheFirstTouch) {
    PuzzleGame game = starting_game(GameType::TOS, 6, 5, Scenario::question, 3, {});
    EXPECT_TRUE(game.board().mark({4, 4}).hidden);
    ASSERT_TRUE(game.press({5, 1}));
    for (int col = 0; col < 6; ++col)
        for (int row = 0; row < 5; ++row) EXPECT_FALSE(game.board().mark({col, row}).hidden);
}

// Each of the five fixed looks is placed at (1, 0). Pressing it fails, and entering it while
// holding (0, 0) fails and counts one refused move. The diagonal neighbour (1, 1) is still
// accepted, so the refusal is per cell and does not end the drag.
TEST(GameStages, AFixedRuneCannotBeEnteredOrPickedUp) {
    for (const LookFamily fixed : {LookFamily::rust, LookFamily::forbid, LookFamily::laser_h, LookFamily::burn,
                                   LookFamily::lightning_main}) {
        PuzzleGame game(grid("HBR\nGLD\nBRG"), kSixKinds, 1);
        mark(game, {1, 0}, fixed);
        EXPECT_FALSE(game.press({1, 0}));
        ASSERT_TRUE(game.press({0, 0}));
        EXPECT_FALSE(game.enter({1, 0}));
        EXPECT_TRUE(game.enter({1, 1})) << "a free neighbour";
        EXPECT_EQ(game.refused_moves(), 1);
    }
}

// With weathering 3, the press alone rusts nothing. The first accepted enter rusts exactly three
// cells, neither of them the two cells the finger has touched, and a later enter in the same drag
// adds none.
TEST(GameStages, RunesWeatherAtTheFirstMoveOfADragAwayFromTheFinger) {
    PuzzleGame game(grid("HBRG\nGLDB\nBRGL"), kSixKinds, 1, {}, {.weathering = 3});
    // Counts rusted cells over the whole 4 by 3 board; each comparison adds 0 or 1.
    const auto weathered = [&game] {
        int count = 0;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 3; ++row) count += game.board().mark({col, row}).state == LookFamily::rust;
        return count;
    };
    ASSERT_TRUE(game.press({0, 0}));
    EXPECT_EQ(weathered(), 0);
    ASSERT_TRUE(game.enter({1, 0}));
    EXPECT_EQ(weathered(), 3);
    EXPECT_EQ(game.board().mark({0, 0}).state, LookFamily::normal);
    EXPECT_EQ(game.board().mark({1, 0}).state, LookFamily::normal);
    game.enter({1, 1});
    EXPECT_EQ(weathered(), 3) << "once a drag";
}

TEST(GameStages, AFrozenRuneDoesNotDissolveAndThawsALevelBesideEachDissolvingRun) {
    // Moving the heart at (0, 1) up makes the top row dissolve beside the ice.
    PuzzleGame game(grid("BHHG\nHBRD\nBRGL"), kSixKinds, 1);
    // After the move, row 0 reads H H G... wait, it reads H H H G, and the water at (1, 1) sits
    // right under the run. One combo beside it should lower freeze2 to freeze1.
    mark(game, {1, 1}, LookFamily::freeze2);
    ASSERT_TRUE(game.press({0, 1}));
    ASSERT_TRUE(game.enter({0, 0}));
    game.release();
    settle(game);
    ASSERT_FALSE(game.turns().empty());
    EXPECT_EQ(game.turns().back().first_layer_combos(), 1);
    // The rune at (1, 1) is still water after settling, so the frozen cell was not taken into the
    // dissolving run.
    EXPECT_EQ(game.board().at({1, 1}), RuneType::Water) << text(game.board());
    EXPECT_EQ(game.board().mark({1, 1}).state, LookFamily::freeze1);
}

// Each special stage reads its path by its own pattern. Connection links three diagonal waters,
// destruction's swap of (3, 0) and (3, 1) lines up three woods, and a single transposition tap
// yields two woods. After settling there is exactly one turn, the stage is back to board, and the
// grid has 5 rows though the pattern board has 8.
TEST(GameStages, EachDragonaryCraftDissolvesWhatItsPatternSaysThenTheBoardReturns) {
    // Three waters linked corner to corner; a swap that lines up three woods;
    // two woods side by side.
    const RuneGrid board = grid("BHRGLD\nHBGRDL\nLDBGHR\nRLDGHB\nDRLHBG\nGHDLRB\nLGHBDR\nHBRLGD");
    const struct {
        Stage stage;
        std::vector<Cell> path;
        Combo combo;
    } cases[] = {
        {Stage::connection, {{0, 0}, {1, 1}, {2, 2}}, {RuneType::Water, 3}},
        {Stage::destruction, {{3, 0}, {3, 1}}, {RuneType::Wood, 3}},
        {Stage::transposition, {{3, 2}}, {RuneType::Wood, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stage));
        // Builds a fresh game per case, so no stage state carries from one case into the next.
        PuzzleGame game(board, kSixKinds, 1, {}, {.stage = c.stage});
        ASSERT_TRUE(game.press(c.path.front()));
        for (std::size_t i = 1; i < c.path.size(); ++i) ASSERT_TRUE(game.enter(c.path[i]));
        game.release();
        settle(game);
        ASSERT_EQ(game.turns().size(), 1u);
        ASSERT_FALSE(game.turns()[0].layers.empty());
        EXPECT_EQ(game.turns()[0].layers[0].front(), c.combo);
        EXPECT_EQ(game.stage(), Stage::board);
        EXPECT_EQ(game.board().rows(), 5) << "the normal board under it";
    }
}

// Connection accepts only runes of the kind first pressed, water at (0, 0), and each cell once.
// Releasing with two linked runes records no turn and leaves the game in the connection stage.
TEST(GameStages, APatternOfConnectionTakesOnlyRunesOfTheFirstKindEachOnce) {
    PuzzleGame game(grid("BHRGLD\nHBGRDL\nLDBGHR\nRLDGHB\nDRLHBG\nGHDLRB\nLGHBDR\nHBRLGD"), kSixKinds, 1, {},
                    {.stage = Stage::connection});
    ASSERT_TRUE(game.press({0, 0}));
    EXPECT_FALSE(game.enter({1, 0})) << "a heart";
    ASSERT_TRUE(game.enter({1, 1}));
    EXPECT_FALSE(game.enter({0, 0})) << "linked already";
    game.release();
    EXPECT_TRUE(game.turns().empty()) << "two linked runes make nothing";
    EXPECT_EQ(game.stage(), Stage::connection);
}

} // namespace
