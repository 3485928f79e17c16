/*
 * Builds the boards that the renderer draws and checks recognised boards against them.
 * colour_runes briefly switches the game setting to get that game's classifier, then restores the
 * setting. random_scene sizes the board from the game and screen-class layout. It fills the board
 * column by column and can add random frame edges, both from one seeded generator. use_layout sets
 * the settings and initialises the game board in the order an activation needs. expect_board
 * compares the overlays and prints both boards when they differ.
 */
#include "tests/recognition/support/scenes.h"

#include "emulator/render/rune-witness.h"
#include "tweak/model/board-text.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-layout.h"
#include "tweak/recognition/rune-analysis.h"

#include <gtest/gtest.h>

#include <random>

namespace qn::test {

std::vector<Rune> colour_runes(GameType game) {
    // The push and pop bracket the game change, so the caller's settings come back; the classifier
    // pointer is still used after the pop.
    g_game_settings.push();
    g_game_settings.game_type = game;
    const RuneAnalysis* analysis = RuneAnalysis::instance();
    g_game_settings.pop();
    // A game with no classifier gives an empty list of runes.
    return analysis ? emulator::colour_runes(*analysis) : std::vector<Rune>();
}

emulator::BoardScene random_scene(GameType game, std::uint8_t screen_class, const std::vector<Rune>& runes,
                                  std::uint64_t seed, bool edges, std::uint8_t rows) {
    const auto layout = board_layout(game, screen_class);
    EXPECT_TRUE(layout);
    emulator::BoardScene scene;
    scene.game = game;
    scene.screen_class = screen_class;
    scene.seed = seed;
    // A `rows` of zero keeps the layout's own row count.
    scene.board = Overlay(layout->cols, rows ? rows : layout->rows);
    scene.frame = PuzzleFrame(scene.board.cols, scene.board.rows);
    std::mt19937_64 random(seed);
    // `runes` must not be empty, since the draw range ends at its last index.
    std::uniform_int_distribution<std::size_t> pick(0, runes.size() - 1);
    std::size_t cell = 0;
    for (int c = 0; c < scene.board.cols; ++c) {
        // Cells are filled column by column. With three runes, cells (0,0), (0,1) and (0,2) take
        // runes 0, 1 and 2, and every later cell takes a random one.
        for (int r = 0; r < scene.board.rows; ++r, ++cell) {
            scene.board.runes[c][r] = cell < runes.size() ? runes[cell] : runes[pick(random)];
            // The generator is drawn here only when `edges` is set, so the same seed gives
            // different random runes with edges on and with edges off. About one cell in three
            // becomes an edge.
            scene.frame.edge[c][r] = edges && random() % 3 == 0;
        }
    }
    return scene;
}

void use_layout(GameType game, std::uint8_t screen_class, std::uint8_t rows) {
    g_app_settings.screen_class = screen_class;
    g_game_settings.game_type = game;
    // The screen class and game are set before the board is initialised. The row override comes
    // after it, which would otherwise undo it.
    GameBoardInitGame(game);
    // Zero keeps the row count chosen by the initialisation.
    if (rows) g_game_settings.layout.rows = rows;
}

void expect_board(const GameBoard& recognised, const emulator::BoardScene& scene) {
    EXPECT_TRUE(recognised.overlay == scene.board) << "recognised:" << board_text::to_text(recognised.overlay)
                                                   << "\nrendered:" << board_text::to_text(scene.board);
}

} // namespace qn::test
