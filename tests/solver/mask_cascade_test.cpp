// Cascades played over masks against the same cascades played on the
// runes, layer by layer, on random boards under every rule the mask path
// takes: the combos, the score, what dissolves and the board after the fall.
#include "tests/solver/solver_fixture.h"
#include "tweak/model/board-text.h"
#include "tweak/solver/algorithm-content.h"
#include "tweak/solver/mask-board.h"
#include "tweak/solver/strategy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace qn::testing {
namespace {

struct CascadeRules {
    const char* name;
    std::uint8_t cols, rows;
    bool short_combos;   // for some kinds, drawn per board
    bool boundary_revolution;
    bool spoilers;       // kinds that must not dissolve, or only in threes, drawn per board
};

const CascadeRules kRules[] = {
    {"plain_6x5", 6, 5, false, false, false},
    {"plain_5x4", 5, 4, false, false, false},
    {"plain_7x6", 7, 6, false, false, false},
    {"plain_7x8", 7, 8, false, false, false},
    {"short_combos_6x5", 6, 5, true, false, false},
    {"boundary_revolution_6x5", 6, 5, false, true, false},
    {"boundary_revolution_and_short_combos_7x8", 7, 8, true, true, false},
    {"spoilers_6x5", 6, 5, false, false, true},
    {"everything_6x5", 6, 5, true, true, true},
};

constexpr int kBoardsPerRuleSet = 50'000;

// Two to six matching kinds (some boards all but solid), now and then
// another kind, even one out of range, and now and then a reserved rune.
Overlay random_board(std::mt19937& random, const CascadeRules& rules) {
    static constexpr std::uint8_t kOthers[] = {0, 1, 2, 3, 10, 11, 12, 13, 14, 200};
    const std::uint32_t colours = 2 + random() % 5;
    Overlay overlay(rules.cols, rules.rows);
    for (int x = 0; x < rules.cols; ++x) {
        for (int y = 0; y < rules.rows; ++y) {
            Rune& rune = overlay.runes[x][y];
            const std::uint32_t draw = random() % 100;
            rune.type = static_cast<RuneType>(draw < 8 ? kOthers[random() % std::size(kOthers)] : 4 + random() % colours);
            rune.priority = random() % 10 == 0 ? PriorityType::Reserve : PriorityType::Normal;
        }
    }
    return overlay;
}

void draw_rules(std::mt19937& random, const CascadeRules& rules) {
    GameSettings& settings = g_game_settings;
    for (int t = 0; t < kRuneTypeCount; ++t) {
        settings.tos.short_combo[t] = rules.short_combos && random() % 3 == 0;
        settings.rune_priority[t] = rules.spoilers && random() % 8 == 0 ? PriorityType::Reserve : PriorityType::Normal;
        settings.attack_pattern[t] =
            rules.spoilers && random() % 4 == 0 ? AttackPatternType::Aligned3 : AttackPatternType::Aligned5;
    }
}

// What the masks say where the runes hold the truth: the kinds, the other
// runes, and the reserved flag of every rune (an empty cell's flag is stale).
std::string board_differences(const MaskBoard& got, const Overlay& runes) {
    const MaskBoard want = MaskBoard::of(runes);
    std::string text;
    const KindMasks got_kinds = got.kinds();
    const KindMasks want_kinds = want.kinds();
    if (std::memcmp(got_kinds.of, want_kinds.of, sizeof got_kinds.of) != 0) text += "kinds differ\n";
    if (got.inert != want.inert) text += "other runes differ\n";
    CellMask occupied = want.inert;
    for (const CellMask kind : want_kinds.of) occupied |= kind;
    if ((got.reserved & occupied) != (want.reserved & occupied)) text += "reserved runes differ\n";
    return text;
}

class MaskCascade : public ::testing::TestWithParam<CascadeRules> {};

TEST_P(MaskCascade, AgreesWithTheRunesLayerByLayer) {
    const CascadeRules& rules = GetParam();
    SettingsGuard guard;
    tos_settings(rules.cols, rules.rows, rules.boundary_revolution);
    const VHAlgorithmContent& engine = VHAlgorithmContent::instance();
    const NormalStrategy strategy;
    const GameBoard board;
    std::mt19937 random(rule_set_seed(rules.name, rules.cols, rules.rows));
    for (int n = 0; n < kBoardsPerRuleSet; ++n) {
        draw_rules(random, rules);
        Overlay runes = random_board(random, rules);
        const std::string start = board_text::to_text(runes);
        MaskBoard masks = MaskBoard::of(runes);
        const LayerRules layer_rules = LayerRules::of(g_game_settings);
        for (std::uint8_t index = 0;; ++index) {
            MatchResult want;
            want.layer = index;
            strategy.matches(want, board, runes);
            MaskLayer got;
            masks.detect(got, index, layer_rules);
            MatchResult listed;
            listed.matches = got.matches;
            ASSERT_EQ(combos_text(listed), combos_text(want)) << "board " << n << start;
            ASSERT_EQ(got.score, want.score) << "board " << n << start;
            ASSERT_EQ(got.bonus, want.bonus) << "board " << n << start;
            for (int x = 0; x < rules.cols; ++x) {
                for (int y = 0; y < rules.rows; ++y) {
                    ASSERT_EQ((got.dissolved & cell_bit(x, y)) != 0, want.dissolves(x, y))
                        << "board " << n << " layer " << int(index) << start;
                }
            }
            if (want.matches.empty()) break;
            engine.in_place_remove_matches(runes, want);
            engine.in_place_drop_empty_spaces(runes, want);
            masks.collapse(got);
            ASSERT_EQ(board_differences(masks, runes), "") << "board " << n << " layer " << int(index) << start;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RuleSets, MaskCascade, ::testing::ValuesIn(kRules),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace qn::testing
