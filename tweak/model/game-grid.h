#pragma once

#include "tweak/model/types.h"

#include <cstdint>
#include <optional>

namespace qn {

// The columns and rows of a game's board.
struct GameGrid {
    std::uint8_t cols = 0;
    std::uint8_t rows = 0;
};

// Nothing for types outside 1 to 9.
std::optional<GameGrid> game_grid(GameType game);

} // namespace qn
