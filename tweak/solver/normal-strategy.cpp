#include "tweak/model/settings.h"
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

bool NormalStrategy::layer_score(const MatchList& matches, int cells, float& score) {
    const GameSettings& settings = g_game_settings;
    double sum = 0;
    for (const Match& match : matches) {
        const auto t = static_cast<int>(match.type);
        // A colour that must not dissolve, or a big match of a colour meant
        // to go in threes, spoils the whole layer.
        if ((match.count >= 5 && settings.attack_pattern[t] == AttackPatternType::Aligned3) ||
            settings.rune_priority[t] == PriorityType::Reserve) {
            score = -1.0f;
            return false;
        }
        sum += settings.weight[static_cast<int>(kPatternsBySize.of[match.count])][t];
    }
    score = static_cast<float>(sum + 0.5 * static_cast<double>(matches.size()));
    // The cells' halves, one at a time. When the start is not negative and
    // the total is a float below 2^23, every partial sum on the way up is a
    // float as well (its spacing divides the total's, which divides the
    // start and the halves): no step rounds, and one addition gives the same.
    const double total = static_cast<double>(score) + 0.5 * cells;
    if (score >= 0.0f && total < 8388608.0 && static_cast<double>(static_cast<float>(total)) == total) {
        score = static_cast<float>(total);
        return true;
    }
    for (; cells > 0; --cells) score += 0.5f;
    return true;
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
