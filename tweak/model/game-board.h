#pragma once

#include "tweak/model/block-trait.h"
#include "tweak/model/grid.h"
#include "tweak/model/overlay.h"
#include "tweak/model/puzzle-frame.h"

namespace qn {

struct MatchResult;

// One recognised screen: the image trait of every storage cell, the runes
// and the puzzle frame.
struct GameBoard {
    BlockTrait block_traits[kMaxCols][kMaxRows];
    Overlay overlay;
    PuzzleFrame puzzle;

    // Sized by the current layout.
    GameBoard();

    bool is_addition_3_row_mode() const { return overlay.rows == 8; }
    // Whether the layer `result` describes on `board` reaches the current
    // strategy's board goal. Only TOS has goals.
    bool algorithm_solved(const Overlay& board, const MatchResult& result) const;
};

} // namespace qn
