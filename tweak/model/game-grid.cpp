#include "tweak/model/game-grid.h"

#include <array>

namespace qn {

std::optional<GameGrid> game_grid(GameType game) {
    // Indexed by GameType.
    static constexpr std::array<GameGrid, 10> kGrids = {{
        {},     // NoGame
        {6, 5}, // TOS
        {6, 5}, // PAD
        {6, 6}, // PADW
        {7, 6}, // PAD7x6
        {5, 4}, // PAD5x4
        {6, 5}, // SANGO
        {7, 5}, // SANGOPUZZLE
        {6, 5}, // MASM
        {6, 5}, // KMA
    }};
    const auto index = static_cast<std::size_t>(game);
    if (index == 0 || index >= kGrids.size()) return std::nullopt;
    return kGrids[index];
}

} // namespace qn
