// The mask detection against the cell-by-cell detection it replaced, on
// random boards under every rule that changes what dissolves: every field
// of the result has to agree.
#include "tests/solver/reference_detection.h"
#include "tests/solver/solver_fixture.h"
#include "tweak/solver/match-detection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace qn::testing {
namespace {

// One parameter set: the board size, the bounds that g_game_settings gives the flood, and which
// rule families are drawn again for each board.
struct DetectionRules {
    const char* name;
    std::uint8_t cols, rows;               // the board
    // These can differ from the board's size, as in the smaller and larger layout rows below.
    std::uint8_t layout_cols, layout_rows; // the flood's bounds
    bool short_combos;                     // for some kinds, drawn per board
    bool boundary_revolution;
    bool patterns; // amelioration columns and attack patterns, drawn per board
};

const DetectionRules kRules[] = {
    {"plain_6x5", 6, 5, 6, 5, false, false, false},
    {"plain_5x4", 5, 4, 5, 4, false, false, false},
    {"plain_7x6", 7, 6, 7, 6, false, false, false},
    {"plain_6x8", 6, 8, 6, 8, false, false, false},
    {"short_combos_6x5", 6, 5, 6, 5, true, false, false},
    {"short_combos_7x6", 7, 6, 7, 6, true, false, false},
    {"boundary_revolution_6x5", 6, 5, 6, 5, false, true, false},
    {"boundary_revolution_6x8", 6, 8, 6, 8, false, true, false},
    {"short_combos_and_boundary_revolution", 6, 5, 6, 5, true, true, false},
    {"patterns_6x5", 6, 5, 6, 5, false, false, true},
    {"patterns_7x6", 7, 6, 7, 6, true, false, true},
    {"layout_smaller_than_board", 6, 8, 5, 5, true, false, true},
    {"layout_larger_than_board", 5, 4, 7, 8, false, true, false},
    {"everything_7x8", 7, 8, 7, 8, true, true, true},
};

// The full comparison runs this many boards per rule set; the step test runs a tenth of it.
constexpr int kBoardsPerRuleSet = 100'000;

// Two to six colours of the matching kinds (some boards all but solid),
// now and then any other kind, even one out of range.
Overlay random_board(std::mt19937& random, const DetectionRules& rules) {
    static constexpr std::uint8_t kOthers[] = {0, 1, 2, 3, 10, 11, 12, 13, 200};
    // Here random() % 5 gives 0 to 4, so there are 2 to 6 colours. With 3 colours, for example,
    // the matching kinds are 4, 5 and 6.
    const std::uint32_t colours = 2 + random() % 5;
    Overlay overlay(rules.cols, rules.rows);
    for (int x = 0; x < rules.cols; ++x) {
        for (int y = 0; y < rules.rows; ++y) {
            const std::uint32_t draw = random() % 100;
            // A draw below 6 happens on about 6 in 100 cells.
            const std::uint8_t t = draw < 6 ? kOthers[random() % std::size(kOthers)] : 4 + random() % colours;
            overlay.runes[x][y].type = static_cast<RuneType>(t);
            // Kinds at or above kRuneTypeCount, such as 200, are not counted, so color_nums is
            // never indexed past its end.
            if (t < kRuneTypeCount) ++overlay.color_nums[t];
        }
    }
    return overlay;
}

void draw_rules(std::mt19937& random, const DetectionRules& rules) {
    GameSettings& settings = g_game_settings;
    for (int t = 0; t < kRuneTypeCount; ++t) {
        settings.tos.short_combo[t] = rules.short_combos && random() % 3 == 0;
        // The attack pattern is drawn from the first six enum values, one per kind.
        if (rules.patterns) settings.attack_pattern[t] = static_cast<AttackPatternType>(random() % 6);
    }
    // Without patterns, amelioration and attack patterns keep whatever values they were set to
    // before.
    if (!rules.patterns) return;
    for (auto& column : settings.amelioration) column = random() % 3 == 0;
    // setup() runs after the draw, as the other tests do after changing amelioration or attack
    // patterns.
    settings.setup();
}

// Returns an empty string when every field agrees. The fill, column runs and row runs are compared
// as raw bytes over their whole arrays, but only the cols by rows part of the fill is printed.
std::string differences(const MatchResult& got, const MatchResult& want, int cols, int rows) {
    std::string text;
    // A mismatch in the layer is reported together with the combos.
    if (combos_text(got) != combos_text(want) || got.layer != want.layer) {
        text += "combos " + combos_text(got) + " want " + combos_text(want) + "\n";
    }
    if (std::memcmp(got.fill, want.fill, sizeof got.fill) != 0) {
        text += "fill\n" + fill_text(got, cols, rows) + "\nwant\n" + fill_text(want, cols, rows) + "\n";
    }
    if (std::memcmp(got.col_run, want.col_run, sizeof got.col_run) != 0) text += "column runs differ\n";
    if (std::memcmp(got.row_run, want.row_run, sizeof got.row_run) != 0) text += "row runs differ\n";
    if (got.score != want.score || got.bonus != want.bonus) text += "score or bonus differ\n";
    return text;
}

class MaskDetection : public ::testing::TestWithParam<DetectionRules> {};

TEST_P(MaskDetection, AgreesWithTheReferenceOnEveryField) {
    const DetectionRules& rules = GetParam();
    SettingsGuard guard;
    tos_settings(rules.layout_cols, rules.layout_rows, rules.boundary_revolution);
    // The seed depends on the rule set's name and size, so each rule set gets its own repeatable
    // sequence of boards.
    std::mt19937 random(rule_set_seed(rules.name, rules.cols, rules.rows));
    for (int n = 0; n < kBoardsPerRuleSet; ++n) {
        draw_rules(random, rules);
        const Overlay overlay = random_board(random, rules);
        MatchResult got;
        // The random layer is set on got before the copy, so both detections start from identical
        // results.
        got.layer = static_cast<std::uint8_t>(random() % 6);
        MatchResult want = got;
        overlay_matches(got, overlay, true, true);
        reference::overlay_matches(want, overlay, true, true);
        const std::string diff = differences(got, want, rules.cols, rules.rows);
        ASSERT_TRUE(diff.empty()) << "board " << n << ":" << board_text::to_text(overlay) << diff;
    }
}

// The steps on their own: one direction of runs, and the flood fills over
// a fill grid written by hand, marks outside the board included.
TEST_P(MaskDetection, StepsAgreeWithTheReference) {
    const DetectionRules& rules = GetParam();
    SettingsGuard guard;
    // Unlike the full test, this one starts from default settings and sets only the layout bounds
    // and boundary revolution.
    g_game_settings = GameSettings();
    g_game_settings.layout.cols = rules.layout_cols;
    g_game_settings.layout.rows = rules.layout_rows;
    g_game_settings.tos.boundary_revolution = rules.boundary_revolution;
    // A fixed seed, shared by every rule set.
    std::mt19937 random(17);
    for (int n = 0; n < kBoardsPerRuleSet / 10; ++n) {
        draw_rules(random, rules);
        const Overlay overlay = random_board(random, rules);
        MatchResult got, want;
        overlay_fill_match_horizontal(got, overlay);
        reference::overlay_fill_match_horizontal(want, overlay);
        overlay_fill_match_vertical(got, overlay);
        reference::overlay_fill_match_vertical(want, overlay);
        // The full kMaxCols by kMaxRows area is printed, since the steps may write outside the
        // board.
        ASSERT_EQ(differences(got, want, kMaxCols, kMaxRows), "") << board_text::to_text(overlay);

        for (auto& column : got.fill) {
            // About one cell in three gets a mark from 4 to 6; all other cells get 3.
            for (std::uint8_t& cell : column) cell = random() % 3 == 0 ? static_cast<std::uint8_t>(4 + random() % 3) : 3;
        }
        // want is copied after the grid is written, so both floods start from the same hand-made
        // fill.
        want = got;
        overlay_flooding_match(got, overlay);
        reference::overlay_flooding_match(want, overlay);
        // The boundary-revolution flood runs on top of the normal flood's result, in the same
        // order on both sides.
        overlay_flooding_match_for_boundary_revolution(got, overlay);
        reference::overlay_flooding_match_for_boundary_revolution(want, overlay);
        ASSERT_EQ(differences(got, want, kMaxCols, kMaxRows), "") << board_text::to_text(overlay);
    }
}

INSTANTIATE_TEST_SUITE_P(RuleSets, MaskDetection, ::testing::ValuesIn(kRules),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace qn::testing
