#include "tweak/model/settings.h"
#include "tweak/solver/layer-rules.h"
#include "tweak/solver/match-detection.h"
#include "tweak/solver/strategy.h"

namespace qn {
namespace {

constexpr int kFirstColour = static_cast<int>(RuneType::Heart);
constexpr int kLastColour = static_cast<int>(RuneType::Dark);

// Bonus of a column run by its length - 1: runs of 5 and 6.
double column_run_bonus(std::uint8_t run) { return run == 4 ? 1.0 : run == 5 ? 4.0 : 0.0; }
// Bonus of a row run by its length - 1: runs of 5, 6 and 7.
double row_run_bonus(std::uint8_t run) { return run == 4 ? 1.0 : run == 5 ? 2.5 : run == 6 ? 10.0 : 0.0; }

// attack_pattern_type_for_num for every combo size, looked up in the
// inner loop instead of called.
struct PatternsBySize {
    AttackPatternType of[256];

    PatternsBySize() {
        for (int size = 0; size < 256; ++size) of[size] = attack_pattern_type_for_num(static_cast<std::uint8_t>(size));
    }
};
const PatternsBySize kPatternsBySize;

} // namespace

void NormalStrategy::matches(MatchResult& result, const GameBoard& board, const Overlay& overlay) const {
    overlay_matches(result, overlay, true, true);
    if (!result.matches.empty()) compute(result, board, overlay);
}

bool NormalStrategy::combo_weight(const GameSettings& settings, const Match& match, double& weight) {
    const auto t = static_cast<int>(match.type);
    // A colour that must not dissolve, or a big match of a colour meant
    // to go in threes, spoils the whole layer.
    if ((match.count >= 5 && settings.attack_pattern[t] == AttackPatternType::Aligned3) ||
        settings.rune_priority[t] == PriorityType::Reserve) {
        return false;
    }
    weight = settings.weight[static_cast<int>(kPatternsBySize.of[match.count])][t];
    return true;
}

bool NormalStrategy::layer_score(const MatchList& matches, int cells, float& score) {
    const GameSettings& settings = g_game_settings;
    return score_layer(matches, cells, score,
                       [&](const Match& match, double& weight) { return combo_weight(settings, match, weight); });
}

void NormalStrategy::compute(MatchResult& result, const GameBoard&, const Overlay& overlay) const {
    const GameSettings& settings = g_game_settings;
    const int cols = overlay.cols;
    const int rows = overlay.rows;
    int cells = 0;
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
            cells += result.dissolves(x, y) && overlay.runes[x][y].priority != PriorityType::Reserve;
        }
    }
    if (!layer_score(result.matches, cells, result.score)) return;
    if (result.layer == 0 && settings.amelioration_on) {
        double bonus = 0;
        for (int x = 0; x < cols; ++x) {
            if (!settings.amelioration[x]) continue;
            for (int t = kFirstColour; t <= kLastColour; ++t) bonus += column_run_bonus(result.col_run[x][t]);
        }
        result.bonus = static_cast<float>(result.bonus + bonus * rows);
    }
    if (settings.row_pattern_on) {
        double bonus = 0;
        for (int y = 0; y < rows; ++y) {
            for (int t = 0; t <= kLastColour; ++t) {
                if (settings.attack_pattern[t] >= AttackPatternType::Row6) bonus += row_run_bonus(result.row_run[y][t]);
            }
        }
        result.bonus = static_cast<float>(result.bonus + bonus * cols);
    }
}

} // namespace qn
