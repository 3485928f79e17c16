/*
 * Scores a cascade for a strategy that looks for a plus-shaped cross of five heart cells
 * dissolving together. A cross sets the score to 1, and each combo then adds 0.1 on top.
 */
#include "tweak/solver/match-detection.h"
#include "tweak/solver/strategy.h"

namespace qn {
namespace {

constexpr std::uint8_t kHeart = static_cast<std::uint8_t>(RuneType::Heart);

// An inner cell that dissolves as a heart together with its four neighbours.
bool has_heart_cross(const MatchResult& result, const Overlay& overlay) {
    // Only inner cells can centre a cross, so the edges are skipped and all four neighbour reads
    // stay on the board.
    for (int x = 1; x + 1 < overlay.cols; ++x) {
        for (int y = 1; y + 1 < overlay.rows; ++y) {
            if (result.fill[x][y] == kHeart && result.fill[x - 1][y] == kHeart && result.fill[x + 1][y] == kHeart &&
                result.fill[x][y - 1] == kHeart && result.fill[x][y + 1] == kHeart) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

void CrossHeartStrategy::matches(MatchResult& result, const GameBoard& board, const Overlay& overlay) const {
    overlay_matches(result, overlay, true, true);
    if (!result.matches.empty()) compute(result, board, overlay);
}

void CrossHeartStrategy::compute(MatchResult& result, const GameBoard&, const Overlay& overlay) const {
    // A cross replaces whatever score the layer had rather than adding to it, so a cross with 4
    // combos ends at 1.4.
    if (has_heart_cross(result, overlay)) result.score = 1.0f;
    result.score = static_cast<float>(result.score + 0.1 * static_cast<double>(result.matches.size()));
}

} // namespace qn
