/*
 * Finds which runes of a board state dissolve by building one cell mask per kind, marking runs
 * with shifted ANDs of those masks, writing them into the result's fill and grouping them into
 * combos by flood fill. overlay_matches runs the steps in a fixed order: it clears the fill to
 * None and writes the runs, then the column and row pattern scans read that fill, and last the
 * flood fill records combos and, under boundary revolution, clears groups under three cells.
 */
#include "tweak/solver/match-detection.h"

#include "tweak/model/settings.h"
#include "tweak/solver/cell-mask.h"
#include "tweak/solver/flood-fill.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qn {
namespace {

constexpr std::uint8_t kNone = static_cast<std::uint8_t>(RuneType::None);
constexpr int kHeart = static_cast<int>(RuneType::Heart);

int board_cols(const Overlay& overlay) { return std::min<int>(overlay.cols, kMaxCols); }
int board_rows(const Overlay& overlay) { return std::min<int>(overlay.rows, kMaxRows); }

// The fill seen as one array of cells, column by column with kMaxRows cells each, the same bit
// order as the cell masks.
std::uint8_t* flat(MatchResult& result) { return &result.fill[0][0]; }
const std::uint8_t* flat(const MatchResult& result) { return &result.fill[0][0]; }

KindMasks runs(const Overlay& overlay, bool along_rows, bool along_cols) {
    return kind_runs(runes_by_kind(overlay), board_cols(overlay), board_rows(overlay), along_rows, along_cols);
}

// The groups of `marked` as combos of the result; the cells of groups
// dropped for being small leave the fill.
void flood_fill(MatchResult& result, const Overlay& overlay, const KindMasks& marked, bool drop_small_groups) {
    const CellMask dropped = flood_groups(result.matches, result.layer, board_cols(overlay), board_rows(overlay),
                                          marked, drop_small_groups);
    // Dropped cells go back to None, so later readers of the fill see them as not dissolving.
    for_each_cell(dropped, [&](int cell) { flat(result)[cell] = kNone; });
}

void write_fill(MatchResult& result, const KindMasks& marked) {
    std::uint8_t* fill = flat(result);
    // Only marked cells are written and the rest keep their value, so calling the horizontal and
    // then the vertical variant adds both sets of runs into one fill.
    for (int t = kHeart; t < marked.end; ++t) {
        for_each_cell(marked.of[t], [&](int cell) { fill[cell] = static_cast<std::uint8_t>(t); });
    }
}

KindMasks fill_by_kind(const MatchResult& result) {
    KindMasks marked;
    const std::uint8_t* fill = flat(result);
    for (int cell = 0; cell < kMaxCols * kMaxRows; ++cell) {
        // Values outside Heart up to kRuneTypeCount mark no kind; end keeps its default, so
        // callers loop over every kind.
        if (fill[cell] >= kHeart && fill[cell] < kRuneTypeCount) marked.of[fill[cell]] |= CellMask{1} << cell;
    }
    return marked;
}

// Ends the open run of `kind`, storing its length - 1 unless it is of None.
void store_run(std::uint8_t* runs, int kind, int length) {
    // A later run of the same kind overwrites an earlier one. Example: a column of Heart x3, Fire
    // x2, Heart x4 leaves Heart at 3 and Fire at 1.
    if (kind != kNone) runs[kind] = static_cast<std::uint8_t>(length - 1);
}

} // namespace

KindMasks runes_by_kind(const Overlay& overlay) {
    // One mask per low bit of the kinds, gathered column by column, so that
    // no cell is visited alone.
    constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
    const int cols = board_cols(overlay);
    CellMask bit_of_kind[4] = {};
    CellMask beyond = 0; // kinds of 16 and more
    for (int x = 0; x < cols; ++x) {
        const std::uint64_t column = column_kinds(overlay.runes[x]);
        const int shift = x * kMaxRows;
        // Bit b of every byte of the column is gathered into plane b, one bit per row at the
        // column's offset.
        for (int b = 0; b < 4; ++b) bit_of_kind[b] |= CellMask{gather_byte_bits(column >> b & kLowBits)} << shift;
        // Adding 0x7f to each byte's high nibble (0 to 15) sets bit 7 exactly when the nibble is
        // not zero; the largest sum, 0x8e, never carries into the next byte.
        const std::uint64_t high = ((column >> 4 & 0x0f0f0f0f0f0f0f0full) + 0x7f7f7f7f7f7f7f7full) >> 7 & kLowBits;
        beyond |= CellMask{gather_byte_bits(high)} << shift;
    }
    // Leaving out kinds of 16 and up keeps, for example, a kind of 17 from passing for kind 1 by
    // its low four bits.
    const CellMask board = row_band(cols, 0, board_rows(overlay)) & ~beyond;
    KindMasks kinds;
    for (int t = kHeart; t < kRuneTypeCount; ++t) {
        CellMask cells = board;
        for (int b = 0; b < 4; ++b) cells &= (t >> b & 1) != 0 ? bit_of_kind[b] : ~bit_of_kind[b];
        kinds.of[t] = cells;
    }
    while (kinds.end > kHeart && kinds.of[kinds.end - 1] == 0) --kinds.end;
    return kinds;
}

CellMask pairing_cells(const KindMasks& kinds) {
    const GameSettings& settings = g_game_settings;
    // Under boundary revolution every cell may pair, and the flood fill later drops the groups
    // under three.
    if (settings.tos.boundary_revolution) return ~CellMask{0};
    CellMask pairing = 0;
    for (int t = kHeart; t < kinds.end; ++t) {
        if (settings.tos.short_combo[t]) pairing |= kinds.of[t];
    }
    return pairing;
}

CellMask run_cells(const KindMasks& kinds, int cols, int rows, bool along_rows, bool along_cols) {
    Likeness alike;
    for (int t = kHeart; t < kinds.end; ++t) {
        const CellMask m = kinds.of[t];
        alike.right |= m & m >> kMaxRows;
        alike.down |= m & m >> 1;
    }
    return run_cells(alike, pairing_cells(kinds), cols, rows, along_rows, along_cols);
}

CellMask run_cells(const Likeness& alike, CellMask pairing, int cols, int rows, bool along_rows, bool along_cols) {
    // Likeness is transitive, so runs of three need no kind of their own.
    CellMask run = 0;
    if (along_rows) {
        // Example: alike.right at cell c and at c + kMaxRows means c, c + kMaxRows and c + 2 *
        // kMaxRows are one kind, three in a row, and the shifts mark all three. No row band is
        // needed, because the storage past the last column is empty in masks limited to the board.
        const CellMask triple = alike.right & alike.right >> kMaxRows;
        const CellMask pair = alike.right & pairing;
        run |= triple | triple << kMaxRows | triple << 2 * kMaxRows | pair | pair << kMaxRows;
    }
    if (along_cols) {
        // Where a run down a column may start without running into the next column.
        const CellMask triple = alike.down & alike.down >> 1 & row_band(cols, 0, rows - 2);
        const CellMask pair = alike.down & pairing & row_band(cols, 0, rows - 1);
        run |= triple | triple << 1 | triple << 2 | pair | pair << 1;
    }
    return run;
}

KindMasks kind_runs(const KindMasks& kinds, int cols, int rows, bool along_rows, bool along_cols) {
    const CellMask run = run_cells(kinds, cols, rows, along_rows, along_cols);
    KindMasks marked;
    marked.end = kinds.end;
    // Each kind keeps only the run cells that are its own.
    for (int t = kHeart; t < kinds.end; ++t) marked.of[t] = kinds.of[t] & run;
    return marked;
}

CellMask flood_groups(MatchList& matches, std::uint8_t layer, int cols, int rows, const KindMasks& marked,
                      bool drop_small_groups) {
    CellMask seeds = 0;
    for (int t = kHeart; t < marked.end; ++t) seeds |= marked.of[t];
    return flood_seeds(matches, layer, cols, rows, seeds, drop_small_groups, [&](CellMask seed) {
        int t = kHeart;
        while ((marked.of[t] & seed) == 0) ++t; // kinds do not share cells
        return SeedKind{t, marked.of[t]};
    });
}

void overlay_fill_match_horizontal(MatchResult& result, const Overlay& overlay) {
    write_fill(result, runs(overlay, true, false));
}

void overlay_fill_match_vertical(MatchResult& result, const Overlay& overlay) {
    write_fill(result, runs(overlay, false, true));
}

void overlay_match_pattern_cols(MatchResult& result, const Overlay& overlay) {
    if (!g_game_settings.amelioration_on) return;
    std::memset(result.col_run, 0, sizeof result.col_run);
    const int rows = board_rows(overlay);
    for (int x = 0; x < board_cols(overlay); ++x) {
        // With no rows there is no first cell to open a run.
        if (rows == 0) break;
        int kind = result.fill[x][0];
        int length = 1;
        for (int y = 1; y < rows; ++y) {
            if (result.fill[x][y] == kind) {
                ++length;
                continue;
            }
            store_run(result.col_run[x], kind, length);
            kind = result.fill[x][y];
            length = 1;
        }
        store_run(result.col_run[x], kind, length);
    }
}

void overlay_match_pattern_rows(MatchResult& result, const Overlay& overlay) {
    const GameSettings& settings = g_game_settings;
    if (!settings.row_pattern_on) return;
    std::memset(result.row_run, 0, sizeof result.row_run);
    for (int y = 0; y < board_rows(overlay); ++y) {
        // A None cell closes the open run and opens none.
        int kind = -1; // no open run
        int length = 0;
        for (int x = 0; x < board_cols(overlay); ++x) {
            const int t = result.fill[x][y];
            // Only row-pattern colours with enough runes on the board take part.
            if (settings.attack_pattern[t] < AttackPatternType::Row6 || overlay.color_nums[t] < 6) continue;
            if (t == kind) {
                ++length;
                continue;
            }
            if (kind >= 0) store_run(result.row_run[y], kind, length);
            kind = t == kNone ? -1 : t;
            length = 1;
        }
        if (kind >= 0) store_run(result.row_run[y], kind, length);
    }
}

void overlay_flooding_match(MatchResult& result, const Overlay& overlay) {
    // The masks are rebuilt from the fill, so this works on whatever the run writers left there.
    flood_fill(result, overlay, fill_by_kind(result), false);
}

void overlay_flooding_match_for_boundary_revolution(MatchResult& result, const Overlay& overlay) {
    flood_fill(result, overlay, fill_by_kind(result), true);
}

void overlay_matches(MatchResult& result, const Overlay& overlay, bool horizontal, bool vertical) {
    std::memset(result.fill, kNone, sizeof result.fill);
    const KindMasks marked = runs(overlay, horizontal, vertical);
    write_fill(result, marked);
    // The scans run before the flood fill, so they still see the pairs that a drop of small groups
    // removes from the fill afterwards.
    overlay_match_pattern_cols(result, overlay);
    overlay_match_pattern_rows(result, overlay);
    flood_fill(result, overlay, marked, g_game_settings.tos.boundary_revolution);
}

} // namespace qn
