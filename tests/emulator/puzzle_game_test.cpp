/*
 * Drives PuzzleGame through its touch cycle: a press, then one enter per neighbouring cell, then a
 * release. It then checks the logical board, the recorded turns and the animated picture. A
 * release after an accepted enter ends a turn, after which the game dissolves runs, lets runes
 * fall or rise, refills from its seed and cascades until at_rest. advance moves that animation by
 * a number of seconds, settle runs it to rest, and visible gives the in-between picture while
 * board gives the logical grid. Games can be copied, so one seeded start can be played twice.
 */
#include "emulator/puzzle-game.h"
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

// Drags the rune of the first cell through the others and lets go.
void drag(PuzzleGame& game, const std::vector<Cell>& path) {
    // ASSERT inside a void helper only returns from drag. A refused step stops the path, and the
    // calling test carries on but is marked failed.
    ASSERT_TRUE(game.press(path.front()));
    for (std::size_t i = 1; i < path.size(); ++i) ASSERT_TRUE(game.enter(path[i]));
    game.release();
}

// Holding H from (0, 0), entering (1, 0) swaps it with B, giving B H R. Entering (2, 1) diagonally
// then swaps it with D, giving B D R / G L H. The two refused enters change nothing.
TEST(PuzzleGame, TheHeldRuneSwapsWithEveryCellEntered) {
    PuzzleGame game(grid("HBR\nGLD\nBRG"), kSixKinds, 1);
    ASSERT_TRUE(game.press({0, 0}));
    EXPECT_TRUE(game.enter({1, 0}));
    EXPECT_TRUE(game.enter({2, 1})) << "diagonal";
    EXPECT_FALSE(game.enter({0, 2})) << "not a neighbour";
    EXPECT_FALSE(game.enter({2, 1})) << "the cell already held";
    EXPECT_EQ(game.held(), (Cell{2, 1}));
    EXPECT_EQ(game.board(), grid("BDR\nGLH\nBRG")) << text(game.board());
}

// (3, 0) lies off the 3-wide board. A second press while holding fails, and a press released
// without any enter records no turn.
TEST(PuzzleGame, PressWorksOnlyOnARestingBoardCell) {
    PuzzleGame game(grid("HBR\nGLD\nBRG"), kSixKinds, 1);
    EXPECT_FALSE(game.press({3, 0}));
    ASSERT_TRUE(game.press({0, 0}));
    EXPECT_FALSE(game.press({1, 1})) << "already holding";
    game.release();
    EXPECT_TRUE(game.at_rest());
    EXPECT_TRUE(game.turns().empty()) << "a tap without a move is no turn";
}

// A single swap with no run of three still counts as a turn, with zero combos, and the board is at
// rest straight away.
TEST(PuzzleGame, AMoveWithoutARunIsATurnWithoutCombos) {
    PuzzleGame game(grid("HBR\nGLD\nBRG"), kSixKinds, 1);
    drag(game, {{0, 0}, {1, 0}});
    EXPECT_TRUE(game.at_rest());
    ASSERT_EQ(game.turns().size(), 1u);
    EXPECT_EQ(game.turns()[0].combos(), 0);
    EXPECT_EQ(game.board(), grid("BHR\nGLD\nBRG"));
}

TEST(PuzzleGame, DissolvesDropsRefillsAndCascades) {
    // Moving the fire down makes a row of three fires; the woods above drop
    // onto the two below them and make a column of three.
    PuzzleGame game(grid(R"(
        L B D
        G R B
        R H R
        G D L
        G B D
    )"),
                    kSixKinds, 1);
    drag(game, {{1, 1}, {1, 2}});
    // Right after release the game is not at rest. The dissolved fire row shows as I, the empty
    // mark, before anything falls.
    EXPECT_FALSE(game.at_rest());
    EXPECT_EQ(game.board(), grid(R"(
        L B D
        G H B
        I I I
        G D L
        G B D
    )")) << "dissolved cells are empty at first";

    settle(game);
    ASSERT_EQ(game.turns().size(), 1u);
    const TurnResult& turn = game.turns()[0];
    // layers[0] is exactly the fire row, and layers[1] starts with the woods of the drop. Later
    // layers depend on seed 1's refills, hence the lower bounds.
    ASSERT_GE(turn.layers.size(), 2u);
    EXPECT_EQ(turn.layers[0], (std::vector<Combo>{{RuneType::Fire, 3}}));
    EXPECT_EQ(turn.layers[1].front(), (Combo{RuneType::Wood, 3}));
    EXPECT_EQ(turn.first_layer_combos(), 1);
    EXPECT_GE(turn.combos(), 2);
    for (int col = 0; col < 3; ++col) EXPECT_NE(game.board().at({col, 0}), RuneType::None);
}

TEST(PuzzleGame, CountsTheCombosOfTheFirstLayer) {
    // The heart goes right and up: a row of waters and a row of hearts at once.
    PuzzleGame game(grid(R"(
        R R G D
        L H H L
        B B H B
    )"),
                    kSixKinds, 3);
    // H moves right, swapping with B, then up, swapping with L. This leaves B B B in row 2 and L H
    // H H in row 1, both present at the first settle.
    drag(game, {{2, 2}, {3, 2}, {3, 1}});
    settle(game);
    ASSERT_EQ(game.turns().size(), 1u);
    const TurnResult& turn = game.turns()[0];
    ASSERT_GE(turn.layers.size(), 1u);
    EXPECT_EQ(turn.layers[0], (std::vector<Combo>{{RuneType::Water, 3}, {RuneType::Heart, 3}}));
    EXPECT_EQ(turn.first_layer_combos(), 2);
}

TEST(PuzzleGame, TheFallTakesTimeAndShowsAMovingBoard) {
    // The top fire moves down into a column of three; the water above falls
    // three rows and three new runes fall in behind it.
    PuzzleGame game(grid("R\nB\nR\nR\nG"), kSixKinds, 1);
    drag(game, {{0, 0}, {0, 1}});
    ASSERT_FALSE(game.at_rest());
    // Right after release the water has swapped up to row 0, and rows 1 to 3, the fire column,
    // show empty.
    EXPECT_EQ(game.visible(), grid("B\nI\nI\nI\nG")) << text(game.visible());

    // Past dissolve_seconds the fall starts. Frames are then sampled every 0.05 s, at most 20 of
    // them, until the game rests.
    game.advance(GameTiming{}.dissolve_seconds);
    std::vector<RuneGrid> frames;
    for (int step = 0; step < 20 && !game.at_rest(); ++step) {
        frames.push_back(game.visible());
        game.advance(0.05);
    }
    EXPECT_TRUE(game.at_rest());
    ASSERT_GE(frames.size(), 5u) << "three rows at 12 rows per second take a quarter second";
    // frames[2] is 0.1 s into the fall. At 12 rows per second the water has moved 1.2 rows, so it
    // shows in row 1 while row 3 is still empty.
    EXPECT_EQ(frames[2].at({0, 1}), RuneType::Water) << "on its way down after 0.1 s:\n" << text(frames[2]);
    EXPECT_EQ(frames[2].at({0, 3}), RuneType::None);
    EXPECT_EQ(game.visible(), game.board()) << "at rest the picture is the board";
    EXPECT_EQ(game.board().at({0, 3}), RuneType::Water) << text(game.board());
    EXPECT_EQ(game.board().at({0, 4}), RuneType::Wood);
}

TEST(PuzzleGame, ABoardClosingUpwardsRaisesTheRunesBelowAndTakesNewOnesInAtTheBottom) {
    // The top fire moves down into a column of three; the wood below rises
    // three rows to the water and three new runes rise in behind it.
    PuzzleGame game(grid("R\nB\nR\nR\nG"), kSixKinds, 1, GameTiming{}, GameRules{.closing = Closing::upwards});
    drag(game, {{0, 0}, {0, 1}});
    game.advance(GameTiming{}.dissolve_seconds);
    // 0.1 s into the rise the water stays on top and row 1 is cleared. The wood from row 4 already
    // shows at row 3, and a new rune is entering at row 4.
    game.advance(0.1);
    EXPECT_EQ(game.visible().at({0, 0}), RuneType::Water) << text(game.visible());
    EXPECT_EQ(game.visible().at({0, 1}), RuneType::None);
    EXPECT_EQ(game.visible().at({0, 3}), RuneType::Wood) << "on its way up after 0.1 s";
    EXPECT_NE(game.visible().at({0, 4}), RuneType::None) << "a new rune rising in";

    settle(game);
    ASSERT_EQ(game.turns().size(), 1u);
    // With a single layer the final column is known: water, then wood, then three refills below.
    ASSERT_EQ(game.turns()[0].layers.size(), 1u) << "no cascade on this seed";
    EXPECT_EQ(game.board().at({0, 0}), RuneType::Water) << text(game.board());
    EXPECT_EQ(game.board().at({0, 1}), RuneType::Wood);
    for (int row = 2; row < 5; ++row) EXPECT_NE(game.board().at({0, row}), RuneType::None) << row;
}

// A copy of one seeded game is played the same way twice. One 100 s advance must match settle's
// small steps in board and in all three layers, so refills and cascades do not depend on how time
// is sliced.
TEST(PuzzleGame, TheSameWhateverTheTimeSteps) {
    PuzzleGame once = PuzzleGame::random(6, 5, kSixKinds, 47);
    PuzzleGame stepped = once;
    const std::vector<Cell> path{{0, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}};
    drag(once, path);
    drag(stepped, path);
    once.advance(100);
    settle(stepped);
    EXPECT_EQ(once.board(), stepped.board());
    ASSERT_EQ(once.turns().size(), 1u);
    ASSERT_EQ(once.turns()[0].layers.size(), 3u) << "a cascade on this seed";
    EXPECT_EQ(once.turns()[0].layers, stepped.turns()[0].layers);
}

// The seed alone fixes the starting board: seeds 5 and 5 match and seed 6 differs. A random start
// holds no run.
TEST(PuzzleGame, SeededBoardsAndRefills) {
    const PuzzleGame a = PuzzleGame::random(6, 5, kSixKinds, 5);
    const PuzzleGame b = PuzzleGame::random(6, 5, kSixKinds, 5);
    const PuzzleGame c = PuzzleGame::random(6, 5, kSixKinds, 6);
    EXPECT_EQ(a.board(), b.board());
    EXPECT_NE(a.board(), c.board());
    EXPECT_TRUE(find_dissolving(a.board()).combos.empty()) << "a game starts without a run";
    EXPECT_TRUE(a.at_rest());

    // The same move on one board with two seeds: the same first layer, other refills.
    PuzzleGame first(grid("GRL\nRHR\nDGB"), kSixKinds, 1);
    PuzzleGame second(grid("GRL\nRHR\nDGB"), kSixKinds, 2);
    // Swapping H at (1, 1) up with R at (1, 0) turns row 1 into R R R.
    drag(first, {{1, 1}, {1, 0}});
    drag(second, {{1, 1}, {1, 0}});
    first.advance(100);
    second.advance(100);
    ASSERT_EQ(first.turns().size(), 1u);
    ASSERT_EQ(second.turns().size(), 1u);
    // Seeds 1 and 2 dissolve the same fire row, since the move alone decides layer 0, but they
    // refill differently, so the final boards differ.
    EXPECT_EQ(first.turns()[0].layers.at(0), second.turns()[0].layers.at(0));
    EXPECT_NE(first.board(), second.board()) << text(first.board()) << text(second.board());
}

} // namespace
