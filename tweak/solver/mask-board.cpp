#include "tweak/solver/mask-board.h"

#include "tweak/model/settings.h"
#include "tweak/solver/flood-fill.h"

#include <algorithm>
#include <array>

namespace qn {
namespace {

constexpr int kHeart = static_cast<int>(RuneType::Heart);

// Calls `visit` on every mask of the board that moves with the runes.
// Moving runes leaves an empty mask empty, so the masks that most boards
// leave empty are skipped then.
template <typename Visit>
void for_each_mask(MaskBoard& board, Visit visit) {
    for (int b = 0; b < board.used_planes; ++b) visit(board.planes[b]);
    visit(board.matching);
    if (board.inert != 0) visit(board.inert);
    if (board.reserved != 0) visit(board.reserved);
}

// Rows [0, r) of every column of the storage, by r.
constexpr auto kRowsAbove = [] {
    std::array<CellMask, kMaxRows + 1> rows{};
    for (int r = 0; r <= kMaxRows; ++r) rows[r] = row_band(kMaxCols, 0, r);
    return rows;
}();

constexpr std::uint64_t kLowBits = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
constexpr int kLastMatching = kRuneTypeCount - 1;

// The cells of a column whose bytes are set (1 in their low bit), as a mask at column `x`.
CellMask column_cells(std::uint64_t bytes, int x) { return CellMask{gather_byte_bits(bytes & kLowBits)} << (x * kMaxRows); }

} // namespace

MaskBoard MaskBoard::of(const Overlay& overlay) {
    MaskBoard board;
    board.cols = std::min<int>(overlay.cols, kMaxCols);
    board.rows = std::min<int>(overlay.rows, kMaxRows);
    CellMask occupied = 0;
    for (int x = 0; x < board.cols; ++x) {
        const std::uint64_t kinds = column_kinds(overlay.runes[x]);
        // Byte-wise, on the low seven bits, so that no subtraction borrows
        // from the next byte; kinds of 128 and up never match.
        const std::uint64_t low = kinds & ~kHighBits;
        const std::uint64_t from_heart = (low | kHighBits) - kHeart * kLowBits; // the kind - Heart where it matches
        const std::uint64_t up_to_last = ((kLastMatching | 0x80) * kLowBits - low) & kHighBits;
        board.matching |= column_cells((from_heart & up_to_last & ~kinds) >> 7, x);
        for (int b = 0; b < kPlanes; ++b) board.planes[b] |= column_cells(from_heart >> b, x);
        occupied |= column_cells(~bytes_equal(kinds, static_cast<std::uint8_t>(RuneType::None)), x);
        const std::uint64_t priorities = column_bytes(overlay.runes[x], &Rune::priority);
        board.reserved |= column_cells(bytes_equal(priorities, static_cast<std::uint8_t>(PriorityType::Reserve)), x);
    }
    const CellMask cells = row_band(board.cols, 0, board.rows);
    board.matching &= cells;
    board.inert = occupied & cells & ~board.matching;
    board.reserved &= cells;
    for (CellMask& plane : board.planes) plane &= board.matching;
    for (int b = 0; b < kPlanes; ++b) {
        if (board.planes[b] != 0) board.used_planes = b + 1;
    }
    board.end = std::min(kHeart + (1 << board.used_planes), kRuneTypeCount);
    return board;
}

CellMask MaskBoard::kind_cells(int offset) const {
    CellMask cells = matching;
    for (int b = 0; b < used_planes; ++b) cells &= (offset >> b & 1) != 0 ? planes[b] : ~planes[b];
    return cells;
}

KindMasks MaskBoard::kinds() const {
    KindMasks kinds;
    kinds.end = end;
    for (int t = kHeart; t < end; ++t) kinds.of[t] = kind_cells(t - kHeart);
    return kinds;
}

bool MaskBoard::swap_cells(int a, int b) {
    CellMask changed = 0;
    for_each_mask(*this, [&](CellMask& mask) {
        const CellMask differ = ((mask >> a) ^ (mask >> b)) & 1;
        mask ^= differ << a | differ << b;
        changed |= differ;
    });
    return changed != 0;
}

void MaskBoard::detect(MaskLayer& layer, std::uint8_t index, const LayerRules& rules) const {
    layer.matches.clear();
    layer.score = 0;
    // Two matching runes are alike where no plane tells them apart.
    CellMask differ_right = 0, differ_down = 0;
    for (int b = 0; b < used_planes; ++b) {
        differ_right |= planes[b] ^ planes[b] >> kMaxRows;
        differ_down |= planes[b] ^ planes[b] >> 1;
    }
    const Likeness alike{matching & matching >> kMaxRows & ~differ_right, matching & matching >> 1 & ~differ_down};
    const CellMask pairing = rules.pairs ? pairing_cells(kinds()) : 0;
    const CellMask run = run_cells(alike, pairing, cols, rows, true, true);
    layer.dissolved = run;
    if (run == 0) return;
    const auto kind_of = [this, run](CellMask seed) {
        int offset = 0;
        for (int b = 0; b < used_planes; ++b) offset |= ((planes[b] & seed) != 0) << b;
        return SeedKind{kHeart + offset, kind_cells(offset) & run};
    };
    layer.dissolved &= ~flood_seeds(layer.matches, index, cols, rows, run, g_game_settings.tos.boundary_revolution, kind_of);
    if (layer.matches.empty()) return;
    rules.layer_score(layer.matches, cell_count(layer.dissolved & ~reserved), layer.score);
}

void MaskBoard::collapse(const MaskLayer& layer) {
    matching &= ~layer.dissolved;
    for (int b = 0; b < used_planes; ++b) planes[b] &= ~layer.dissolved;
    CellMask occupied = matching | inert;
    // Row by row from the top: the rows above are already closed up, so a
    // gap with a rune right above it takes one step of all the runes above.
    const CellMask board_columns = row_band(cols, 0, kMaxRows);
    for (int r = 1; r < rows; ++r) {
        const CellMask gaps = (kRowsAbove[r + 1] & ~kRowsAbove[r]) & board_columns & ~occupied & occupied << 1;
        if (gaps == 0) continue;
        const CellMask columns = (gaps >> r) * 0xff;
        const CellMask above = columns & kRowsAbove[r];
        const CellMask moving = columns & kRowsAbove[r + 1];
        for_each_mask(*this, [&](CellMask& mask) { mask = (mask & ~moving) | (mask & above) << 1; });
        occupied = matching | inert;
    }
}

} // namespace qn
