#pragma once

#include "tweak/model/grid.h"

#include <cstdint>
#include <type_traits>

namespace qn {

// The puzzle-frame marks of a board.
struct PuzzleFrame : AbstractOverlay {
    Grid<bool> edge;   // the cell shows a frame edge along its top (recognition)
    Grid<bool> enable; // the cell lies inside the frame (statistics)
    std::uint8_t num = 0; // inside cells

    PuzzleFrame() = default;
    PuzzleFrame(std::uint8_t board_cols, std::uint8_t board_rows);

    // Clears every mark and the inside count; keeps the counts of the board.
    void reset();
    // Derives the inside marks from the edges: each edge toggles inside/outside
    // going down a column.
    void statistics();
    bool exist() const { return num > 2; }
};

static_assert(std::is_trivially_copyable_v<PuzzleFrame>);

} // namespace qn
