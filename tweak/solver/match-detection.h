#pragma once

#include "tweak/model/match-result.h"
#include "tweak/model/overlay.h"
#include "tweak/solver/cell-mask.h"

namespace qn {

// Which runes of one board state dissolve, and as which combos. Results
// go into `result`: fill, run tables, and combos appended with the
// result's layer. Reads the global settings; allocates nothing.

// The whole detection: runs, pattern scans, then the flood fill.
void overlay_matches(MatchResult& result, const Overlay& overlay, bool horizontal, bool vertical);

// Marks runs of three (and aligned pairs where those may dissolve) in fill.
void overlay_fill_match_horizontal(MatchResult& result, const Overlay& overlay);
void overlay_fill_match_vertical(MatchResult& result, const Overlay& overlay);
// The last dissolving run per column and kind (col_run), when amelioration is on.
void overlay_match_pattern_cols(MatchResult& result, const Overlay& overlay);
// The last dissolving run per row and kind among the row-pattern colours (row_run).
void overlay_match_pattern_rows(MatchResult& result, const Overlay& overlay);
// One combo per 4-connected group of one kind in fill.
void overlay_flooding_match(MatchResult& result, const Overlay& overlay);
// The same, but groups under three cells (the pairs the runs marked) do not dissolve after all.
void overlay_flooding_match_for_boundary_revolution(MatchResult& result, const Overlay& overlay);

// The same steps over cell masks, for callers that keep a board as masks.

// The cells of each matching kind (Heart and up), one mask each.
struct KindMasks {
    CellMask of[kRuneTypeCount] = {};
    int end = kRuneTypeCount; // the kinds from Heart up to here may hold cells
};

// The board's cells of each matching kind.
KindMasks runes_by_kind(const Overlay& overlay);
// The cells that lie in a run along rows and/or columns of a `cols` x
// `rows` board: three or more alike, or two where pairs of that kind dissolve.
CellMask run_cells(const KindMasks& kinds, int cols, int rows, bool along_rows, bool along_cols);

// The cells of a matching kind alike their neighbour to the right, and
// the one below (the last storage row's "below" is the next column's top).
struct Likeness {
    CellMask right = 0;
    CellMask down = 0;
};
// The cells whose kind dissolves in pairs under the settings.
CellMask pairing_cells(const KindMasks& kinds);
// run_cells from the likeness of the cells and the cells that pair.
CellMask run_cells(const Likeness& alike, CellMask pairing, int cols, int rows, bool along_rows, bool along_cols);
// The same cells, by kind.
KindMasks kind_runs(const KindMasks& kinds, int cols, int rows, bool along_rows, bool along_cols);
// Each group of one kind in `marked` as a combo of `layer` appended to
// `matches`; returns the cells of the groups under three that were
// dropped instead (with `drop_small_groups` only).
CellMask flood_groups(MatchList& matches, std::uint8_t layer, int cols, int rows, const KindMasks& marked,
                      bool drop_small_groups);

} // namespace qn
