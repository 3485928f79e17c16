#include "tweak/model/settings.h"
#include "tweak/solver/match-detection.h"
#include "tweak/solver/strategy.h"

namespace qn {
namespace {

constexpr std::uint8_t kHeart = static_cast<std::uint8_t>(RuneType::Heart);
constexpr std::uint8_t kNone = static_cast<std::uint8_t>(RuneType::None);

// The last vertical run of a column that reached three cells, counted
// across cells that do not dissolve; 0 when none did.
int recorded_column_run(const MatchResult& result, int x, int rows) {
    int kind = -1;
    int length = 0;
    int recorded = 0;
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t t = result.fill[x][y];
        if (t == kNone) continue;
        if (t >= kHeart && t != kind) {
            kind = t;
            length = 1;
        } else if (t == kind) {
            ++length;
        }
        if (length >= 3) recorded = length;
    }
    return recorded;
}

} // namespace

void BabylonStrategy::matches(MatchResult& result, const GameBoard& board, const Overlay& overlay) const {
    overlay_matches(result, overlay, true, true);
    if (result.matches.empty()) return;
    if (result.layer == 0) {
        compute(result, board, overlay);
        return;
    }
    // Each step is stored back in the layer's single precision: one sum in
    // double rounds differently and reorders ties in the search.
    const RuneType babylon = g_game_settings.tos.babylon_color;
    result.score = static_cast<float>(result.score + 0.1 * static_cast<double>(result.matches.size()));
    for (const Match& match : result.matches) {
        if (match.type == babylon) result.score = static_cast<float>(result.score + 0.02 * match.count);
    }
}

// The first layer: vertical runs of four or five make babylon runes.
void BabylonStrategy::compute(MatchResult& result, const GameBoard&, const Overlay& overlay) const {
    // One step: the combos' share and the columns' are summed, then added.
    double gain = 0.1 * static_cast<double>(result.matches.size());
    for (int x = 0; x < overlay.cols; ++x) {
        const int run = recorded_column_run(result, x, overlay.rows);
        if (run == 4 || run == 5) gain += 0.2;
    }
    result.score = static_cast<float>(result.score + gain);
}

} // namespace qn
