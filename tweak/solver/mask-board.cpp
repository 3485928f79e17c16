#include "tweak/solver/mask-board.h"

#include "tweak/model/settings.h"
#include "tweak/solver/strategy.h"

#include <algorithm>

namespace qn {
namespace {

constexpr int kHeart = static_cast<int>(RuneType::Heart);

// Calls `visit` on every mask of the board that moves with the runes.
// Moving runes leaves an empty mask empty, so the two masks that most
// boards leave empty are skipped then.
template <typename Board, typename Visit>
void for_each_mask(Board& board, Visit visit) {
    for (int t = kHeart; t < board.kinds.end; ++t) visit(board.kinds.of[t]);
    if (board.inert != 0) visit(board.inert);
    if (board.reserved != 0) visit(board.reserved);
}

} // namespace

MaskBoard MaskBoard::of(const Overlay& overlay) {
    MaskBoard board;
    board.cols = std::min<int>(overlay.cols, kMaxCols);
    board.rows = std::min<int>(overlay.rows, kMaxRows);
    board.kinds = runes_by_kind(overlay);
    CellMask matching = 0;
    for (int t = kHeart; t < board.kinds.end; ++t) matching |= board.kinds.of[t];
    for (int x = 0; x < board.cols; ++x) {
        for (int y = 0; y < board.rows; ++y) {
            const Rune& rune = overlay.runes[x][y];
            const CellMask cell = cell_bit(x, y);
            if (rune.type != RuneType::None && (matching & cell) == 0) board.inert |= cell;
            if (rune.priority == PriorityType::Reserve) board.reserved |= cell;
        }
    }
    return board;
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

void MaskBoard::detect(MaskLayer& layer, std::uint8_t index, const ComboWeights& weights) const {
    layer.matches.clear();
    layer.score = 0;
    const CellMask run = run_cells(kinds, cols, rows, true, true);
    layer.dissolved = run;
    if (run == 0) return;
    KindMasks marked;
    marked.end = kinds.end;
    for (int t = kHeart; t < kinds.end; ++t) marked.of[t] = kinds.of[t] & run;
    layer.dissolved &= ~flood_groups(layer.matches, index, cols, rows, marked, g_game_settings.tos.boundary_revolution);
    if (layer.matches.empty()) return;
    weights.layer_score(layer.matches, cell_count(layer.dissolved & ~reserved), layer.score);
}

void MaskBoard::collapse(const MaskLayer& layer) {
    for (int t = kHeart; t < kinds.end; ++t) kinds.of[t] &= ~layer.dissolved;
    CellMask occupied = inert;
    for (int t = kHeart; t < kinds.end; ++t) occupied |= kinds.of[t];
    // Row by row from the top: the rows above are already closed up, so a
    // gap with a rune right above it takes one step of all the runes above.
    for (int r = 1; r < rows; ++r) {
        const CellMask gaps = row_band(cols, r, r + 1) & ~occupied & occupied << 1;
        if (gaps == 0) continue;
        const CellMask columns = (gaps >> r) * 0xff;
        const CellMask above = columns & row_band(kMaxCols, 0, r);
        const CellMask moving = columns & row_band(kMaxCols, 0, r + 1);
        const auto fall = [&](CellMask& mask) { mask = (mask & ~moving) | (mask & above) << 1; };
        for_each_mask(*this, fall);
        fall(occupied);
    }
}

} // namespace qn
