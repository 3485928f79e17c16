#pragma once

#include "emulator/render/screenshot-render.h"
#include "tweak/model/game-board.h"
#include "tweak/model/rune.h"

#include <cstdint>
#include <vector>

namespace qn::test {

// The runes the renderer can draw by colour for the game's classifier.
std::vector<Rune> colour_runes(GameType game);

// A scene of the game's board size on the screen class (8 rows for `rows`
// 8) with runes drawn from `runes` (the first cells, column by column,
// take each of them in turn) and, when `edges` is set, random
// puzzle-frame edges; the same for the same seed.
emulator::BoardScene random_scene(GameType game, std::uint8_t screen_class, const std::vector<Rune>& runes,
                                  std::uint64_t seed, bool edges = false, std::uint8_t rows = 0);

// Sets the game, screen class and layout of the settings as an activation
// would (8 rows for the extended TOS board).
void use_layout(GameType game, std::uint8_t screen_class, std::uint8_t rows = 0);

// The runes of the recognised board against the scene's, both boards
// printed on a mismatch.
void expect_board(const GameBoard& recognised, const emulator::BoardScene& scene);

} // namespace qn::test
