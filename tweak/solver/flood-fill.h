#pragma once

#include "tweak/model/match-result.h"
#include "tweak/model/settings.h"
#include "tweak/solver/cell-mask.h"

#include <algorithm>

namespace qn {

// A seed's kind, and the cells of that kind that may join its group.
struct SeedKind {
    int kind;
    CellMask cells;
};

namespace flood_detail {

// The group of `pool` around `seed`. Steps to the left and up go from any
// cell, to the right and down only where `may_go_*` allow; `bounded`
// says no step can leave the pool's board, so the masks need not be read.
template <bool bounded>
CellMask grow_group(CellMask seed, CellMask pool, CellMask may_go_up, CellMask may_go_down, CellMask may_go_right) {
    CellMask group = seed;
    for (;;) {
        const CellMask grown =
            bounded ? (group | group >> 1 | group << 1 | group >> kMaxRows | group << kMaxRows) & pool
                    : (group | (group & may_go_up) >> 1 | (group & may_go_down) << 1 | group >> kMaxRows |
                       (group & may_go_right) << kMaxRows) &
                          pool;
        if (grown == group) return group;
        group = grown;
    }
}

// Whether `pool` is one straight line of cells from its lowest cell
// `seed`, down a column or along a row: then it is one group, grown in
// no steps. Only on a bounded board: its empty last storage row ends
// every column, and its cells lie below bit 55, so that nothing overflows.
inline bool is_straight_line(CellMask pool, CellMask seed) {
    const CellMask past_column = pool + seed; // the carry runs through a line down the column
    const CellMask past_row = pool * 0xff + seed; // seed << 8n for a line of n cells along the row
    return (past_column & pool) == 0 || (past_row & (past_row - 1)) == 0;
}

// Cells outside `area` join no group.
template <bool bounded, typename KindOf>
CellMask flood_seeds(MatchList& matches, std::uint8_t layer, CellMask seeds, CellMask area, bool drop_small_groups,
                     KindOf kind_of) {
    const GameLayout& layout = g_game_settings.layout;
    const int last_col = std::min<int>(layout.cols, kMaxCols) - 1;
    const int last_row = std::min<int>(layout.rows, kMaxRows) - 1;
    const CellMask may_go_right = row_band(last_col, 0, kMaxRows);
    const CellMask may_go_down = row_band(kMaxCols, 0, last_row);
    const CellMask may_go_up = row_band(kMaxCols, 1, kMaxRows);
    CellMask dropped = 0;
    CellMask taken = ~area;
    while (seeds != 0) {
        const CellMask seed = seeds & -seeds;
        const SeedKind kind = kind_of(seed);
        const CellMask pool = kind.cells & ~taken;
        const CellMask group = bounded && is_straight_line(pool, seed)
                                   ? pool
                                   : grow_group<bounded>(seed, pool, may_go_up, may_go_down, may_go_right);
        seeds &= ~group;
        taken |= group;
        const int count = cell_count(group);
        if (drop_small_groups && count < 3) {
            dropped |= group;
            continue;
        }
        matches.push_back({layer, static_cast<RuneType>(kind.kind), static_cast<std::uint8_t>(count)});
    }
    return dropped;
}

} // namespace flood_detail

// Takes each group of one kind around the `seeds` on a `cols` x `rows`
// board, in storage order (column by column) of its first cell, and
// appends it to `matches` as a combo of `layer`; a group takes the cells
// of its kind that no earlier group took, and may reach past the board
// where the layout is larger. Returns the cells of the groups
// under three that were dropped instead (with `drop_small_groups` only).
// `kind_of(seed)` gives a seed's SeedKind.
template <typename KindOf>
CellMask flood_seeds(MatchList& matches, std::uint8_t layer, int cols, int rows, CellMask seeds,
                     bool drop_small_groups, KindOf kind_of) {
    const CellMask board = row_band(cols, 0, rows);
    seeds &= board;
    // On a board of the layout's size no group leaves the board; short of
    // the storage's last row, a step off it lands on no cell of any kind.
    const GameLayout& layout = g_game_settings.layout;
    if (rows < kMaxRows && layout.cols == cols && layout.rows == rows) {
        return flood_detail::flood_seeds<true>(matches, layer, seeds, board, drop_small_groups, kind_of);
    }
    return flood_detail::flood_seeds<false>(matches, layer, seeds, ~CellMask{0}, drop_small_groups, kind_of);
}

} // namespace qn
