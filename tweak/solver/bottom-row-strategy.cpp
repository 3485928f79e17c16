/*
 * Scores a cascade for a strategy that rewards dissolving part of the bottom row. Matches are
 * found on the overlay, and then compute adds a bonus that depends on the layer.
 */
#include "tweak/model/settings.h"
#include "tweak/solver/match-detection.h"
#include "tweak/solver/strategy.h"

#include <algorithm>

namespace qn {

void BottomRowStrategy::matches(MatchResult& result, const GameBoard& board, const Overlay& overlay) const {
    overlay_matches(result, overlay, true, true);
    if (!result.matches.empty()) compute(result, board, overlay);
}

void BottomRowStrategy::compute(MatchResult& result, const GameBoard&, const Overlay& overlay) const {
    if (result.layer > 0) {
        // Later cascade layers only add 0.1 per combo (3 combos add 0.3) and get no bottom-row
        // bonus.
        result.score = static_cast<float>(result.score + 0.1 * static_cast<double>(result.matches.size()));
        return;
    }
    // By the number of bottom cells that dissolve; a whole 7-column row earns nothing.
    static constexpr double kByColumns[] = {0.0, 0.1, 0.2, 0.3, 0.5, 1.0, 2.5};
    // The row index is clamped to the storage, and a layout of zero rows gives -1 and no bonus.
    const int bottom = std::min<int>(g_game_settings.layout.rows, kMaxRows) - 1;
    if (bottom < 0) return;
    int columns = 0;
    for (int x = 0; x < overlay.cols; ++x) columns += result.dissolves(x, bottom) ? 1 : 0;
    // For example, 4 dissolving bottom cells add kByColumns[4] = 0.5; a count of 7 or more adds
    // nothing and never indexes the table.
    if (columns < 7) result.score = static_cast<float>(result.score + kByColumns[columns]);
}

} // namespace qn
