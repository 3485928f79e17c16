#pragma once

#include "emulator/rune-grid.h"

#include <vector>

namespace qn::emulator {

// One combo: a group of dissolving runes of one kind.
struct Combo {
    RuneType kind = RuneType::None;
    int count = 0;

    bool operator==(const Combo&) const = default;
};

struct Dissolving {
    CellMask cells;
    // In the order of their first cell, column by column from the top left.
    std::vector<Combo> combos;
};

// The game's rule: every run of three or more runes of one kind along a row
// or a column dissolves; dissolving runes of one kind that touch side by
// side (not corner to corner) form one combo. Only heart and the kinds
// after it can dissolve.
Dissolving find_dissolving(const RuneGrid& board);

// The runes of one kind joined side by side to the rune of `seed`.
CellMask region_of(const RuneGrid& board, Cell seed);

} // namespace qn::emulator
