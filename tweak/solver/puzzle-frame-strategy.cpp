/*
 * Scores a layer for puzzle-frame play: the normal detection runs first, then compute sets the
 * bonus from how close one colour comes to filling the frame's cells and adds a small amount per
 * combo to the score.
 */
#include "tweak/solver/match-detection.h"
#include "tweak/solver/strategy.h"

#include <algorithm>

namespace qn {
namespace {

constexpr int kFirstMatchingKind = static_cast<int>(RuneType::Heart);

// How much it is worth that `missing` cells of a frame of `inside` cells
// still lack one colour.
double frame_value(int missing, int inside) {
    switch (missing) {
    case 0: return 12.0;
    case 1: return 5.0;
    case 2: return 2.0;
    case 3: return inside > 5 ? 0.5 : 0.0;
    case 4: return inside > 6 ? 0.25 : 0.0;
    default: return 0.0;
    }
}

} // namespace

void PuzzleFrameStrategy::matches(MatchResult& result, const GameBoard& board, const Overlay& overlay) const {
    overlay_matches(result, overlay, true, true);
    if (!result.matches.empty()) compute(result, board, overlay);
}

void PuzzleFrameStrategy::compute(MatchResult& result, const GameBoard& board, const Overlay& overlay) const {
    const PuzzleFrame& frame = board.puzzle;
    double best = result.bonus;
    if (frame.exist()) {
        // Only kinds with at least as many runes on the board as the frame has cells could fill
        // it, so only those are counted.
        const int inside = frame.num;
        int in_frame[kRuneTypeCount] = {};
        for (int x = 0; x < overlay.cols; ++x) {
            for (int y = 0; y < overlay.rows; ++y) {
                const auto t = static_cast<int>(overlay.runes[x][y].type);
                if (frame.enable[x][y] && t >= kFirstMatchingKind && t < kRuneTypeCount &&
                    overlay.color_nums[t] >= inside) {
                    ++in_frame[t];
                }
            }
        }
        best = 0;
        for (int t = kFirstMatchingKind; t < kRuneTypeCount; ++t) {
            // Example: a frame of 6 cells holding 5 Hearts misses 1, worth 5.0. If no kind is
            // counted, best stays 0.
            if (in_frame[t] > 0) best = std::max(best, frame_value(inside - in_frame[t], inside));
        }
        result.bonus = static_cast<float>(best);
    }
    // A filled frame (12.0) raises the per-combo amount from 0.1 to 0.3. With no frame, best is
    // the bonus that was already there.
    const double per_combo = best >= 12.0 ? 0.3 : 0.1;
    result.score = static_cast<float>(result.score + per_combo * static_cast<double>(result.matches.size()));
}

} // namespace qn
