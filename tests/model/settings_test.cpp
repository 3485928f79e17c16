/*
 * Checks GameSettings. The tests cover the values that setup() derives from the per-kind choices,
 * the push/pop stack on the global record and its scoped form, the bulk setters and resets, and
 * the AppSettings scale table. They also check the pixel-to-point conversions of GameLayout. The
 * stack tests use the global g_game_settings, and each one calls reset() at its start and end so
 * that it leaves the record in its default state.
 */
#include "tweak/model/settings.h"

#include "tests/support/rune_numbers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using namespace qn;

using test::kHeart;
using test::kFire;
using test::kJammer;
using test::kPoison;

// Each case applies change to a freshly constructed record and then calls setup(). The remaining
// fields are the values setup() must derive. fire_weights holds one weight per attack-pattern row
// for the fire kind.
struct SetupCase {
    const char* name;
    void (*change)(GameSettings&);
    bool all_default, row_pattern_on, amelioration_on, first_color_0;
    std::vector<double> fire_weights; // rows 0..5 of the fire column
};

// Weights go only to rows of a pattern that scores. Row8 fills rows 2 to 5 with 2, 4, 6 and 10,
// and the Priority level doubles these to 4, 8, 12 and 20. Aligned5 fills only rows 2 and 3.
// Aligned3 and the Reserve level give nothing. first_color[0] is recomputed from the jammer and
// heart flags, so a direct write to it is overwritten. Amelioration counts only for columns the
// layout has: index 5 on the default 6 columns, and index 6 only once cols is 7.
TEST(GameSettingsSetup, DerivedFieldsAndWeights) {
    const std::vector<SetupCase> cases = {
        {"defaults", [](GameSettings&) {}, true, false, false, true, {0, 0, 0, 0, 0, 0}},
        {"row8 preferred",
         [](GameSettings& s) {
             s.attack_pattern[kFire] = AttackPatternType::Row8;
             s.rune_priority[kFire] = PriorityType::Priority;
         },
         false, true, false, true, {0, 0, 4, 8, 12, 20}},
        {"row8 normal", [](GameSettings& s) { s.attack_pattern[kFire] = AttackPatternType::Row8; }, false, true,
         false, true, {0, 0, 2, 4, 6, 10}},
        {"aligned5 normal", [](GameSettings& s) { s.attack_pattern[kFire] = AttackPatternType::Aligned5; }, false,
         false, false, true, {0, 0, 2, 4, 0, 0}},
        {"aligned3 has no weight", [](GameSettings& s) { s.attack_pattern[kFire] = AttackPatternType::Aligned3; },
         false, false, false, true, {0, 0, 0, 0, 0, 0}},
        {"reserve has no weight",
         [](GameSettings& s) {
             s.attack_pattern[kFire] = AttackPatternType::Aligned5;
             s.rune_priority[kFire] = PriorityType::Reserve;
         },
         false, false, false, true, {0, 0, 0, 0, 0, 0}},
        {"jammer off clears element 0", [](GameSettings& s) { s.first_color[kJammer] = false; }, true, false, false,
         false, {0, 0, 0, 0, 0, 0}},
        {"heart off clears element 0", [](GameSettings& s) { s.first_color[kHeart] = false; }, true, false, false,
         false, {0, 0, 0, 0, 0, 0}},
        {"poison off keeps element 0", [](GameSettings& s) { s.first_color[kPoison] = false; }, true, false, false,
         true, {0, 0, 0, 0, 0, 0}},
        {"element 0 is derived, not read",
         [](GameSettings& s) { s.first_color[0] = false; }, true, false, false, true, {0, 0, 0, 0, 0, 0}},
        {"amelioration inside the board", [](GameSettings& s) { s.amelioration[5] = true; }, true, false, true, true,
         {0, 0, 0, 0, 0, 0}},
        {"amelioration beyond the board's columns", [](GameSettings& s) { s.amelioration[6] = true; }, true, false,
         false, true, {0, 0, 0, 0, 0, 0}},
        {"amelioration in a 7-column board",
         [](GameSettings& s) {
             s.layout.cols = 7;
             s.amelioration[6] = true;
         },
         true, false, true, true, {0, 0, 0, 0, 0, 0}},
    };
    for (const SetupCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameSettings settings;
        c.change(settings);
        settings.setup();
        EXPECT_EQ(settings.all_default, c.all_default);
        EXPECT_EQ(settings.row_pattern_on, c.row_pattern_on);
        EXPECT_EQ(settings.amelioration_on, c.amelioration_on);
        EXPECT_EQ(settings.first_color[0], c.first_color_0);
        for (int row = 0; row < kAttackPatternCount; ++row) {
            EXPECT_EQ(settings.weight[row][kFire], c.fire_weights[row]) << "row " << row;
            // The heart column is checked on every row to show that settings for one kind do not
            // leak into another.
            EXPECT_EQ(settings.weight[row][kHeart], 0.0) << "untouched colour, row " << row;
        }
    }
}

TEST(GameSettingsStack, NestedPushPopRestoresEveryField) {
    GameSettings& settings = g_game_settings;
    settings.reset();
    // The stack starts empty here, so this pop must leave the freshly reset record unchanged.
    settings.pop(); // on an empty stack: nothing happens
    EXPECT_EQ(settings, GameSettings{});

    settings.layout.rows = 5;
    settings.setup();
    const GameSettings outer = settings;
    settings.push();
    settings.layout.rows = 8;
    settings.preferences.max_depth = 7;
    settings.attack_pattern[kFire] = AttackPatternType::Row6;
    settings.setup();
    const GameSettings inner = settings;
    settings.push();
    settings.tos.avoid_trail = 255;
    settings.powerful = true;
    // Each pop restores the whole record pushed last, including fields that setup() derives, such
    // as row_pattern_on.
    settings.pop();
    EXPECT_EQ(settings, inner);
    // The inner record has 8 rows, which is the case is_add_3_rows() reports.
    EXPECT_TRUE(settings.is_add_3_rows());
    settings.pop();
    EXPECT_EQ(settings, outer);
    EXPECT_FALSE(settings.row_pattern_on);
    // Once the two entries are used up, a further pop changes nothing.
    settings.pop();
    EXPECT_EQ(settings, outer);
    settings.reset();
}

TEST(GameSettingsStack, AScopeRestoresTheRecordAlsoWhenItsWorkThrows) {
    GameSettings& settings = g_game_settings;
    settings.reset();
    const GameSettings before = settings;
    try {
        // The scope pushes the record when it is built. Its destructor runs while the exception
        // unwinds, and that restores the 5-row state.
        const ScopedGameSettings scope;
        settings.layout.rows = 8;
        throw std::runtime_error("analysis failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(settings, before);
    // No entry was left on the stack: a pop changes nothing.
    settings.powerful = true;
    // If the scope had left an entry behind, this pop would clear powerful. Staying true shows the
    // stack is empty.
    settings.pop();
    EXPECT_TRUE(settings.powerful);
    settings.reset();
}

TEST(GameSettingsBulk, QuickButtonsSetEveryKind) {
    GameSettings settings;
    settings.set_attack_pattern(AttackPatternType::Aligned5);
    settings.set_rune_priority(PriorityType::Priority);
    settings.amelioration[2] = true;
    // The quick setters write every one of the kRuneTypeCount kinds. The two resets then return
    // the record, amelioration included, to its default.
    for (int t = 0; t < kRuneTypeCount; ++t) {
        EXPECT_EQ(settings.attack_pattern[t], AttackPatternType::Aligned5);
        EXPECT_EQ(settings.rune_priority[t], PriorityType::Priority);
    }
    settings.reset_attack_pattern_and_rune_priority();
    settings.reset_amelioration();
    EXPECT_EQ(settings, GameSettings{});
}

TEST(AppSettings, ScaleOfEachScreenClass) {
    // These are the scales for classes 0 to 10, indexed by class.
    const std::vector<double> scales = {1.0, 2.0, 2.0, 1.0, 1.0, 2.0, 2.0, 3.0, 3.0, 1.0, 1.0};
    for (std::size_t c = 0; c < scales.size(); ++c) {
        AppSettings app;
        app.screen_class = static_cast<std::uint8_t>(c);
        EXPECT_EQ(app.scale(), scales[c]) << "class " << c;
    }
}

TEST(GameLayout, ScreenConversionsDivideByTheScale) {
    const AppSettings saved = g_app_settings;
    // Class 8 has scale 3, so every pixel value below is divided by 3: 30 to 10, 600 to 200, 180
    // to 60, 174 to 58 and 9 to 3. The member height equals the rune height here.
    g_app_settings.screen_class = 8; // scale 3
    GameLayout layout;
    layout.x = 30;
    layout.y = 600;
    layout.rune_width = 180;
    layout.rune_height = 174;
    layout.rune_pinch = 9;
    EXPECT_DOUBLE_EQ(layout.screen_x(), 10);
    EXPECT_DOUBLE_EQ(layout.screen_y(), 200);
    EXPECT_DOUBLE_EQ(layout.screen_rune_width(), 60);
    EXPECT_DOUBLE_EQ(layout.screen_rune_height(), 58);
    EXPECT_DOUBLE_EQ(layout.screen_member_height(), 58);
    EXPECT_DOUBLE_EQ(layout.screen_rune_pinch(), 3);
    // The blood height is static and does not depend on this layout.
    EXPECT_DOUBLE_EQ(GameLayout::screen_blood_height(), 20);
    // The app settings are restored by hand because this test has no fixture.
    g_app_settings = saved;
}

} // namespace
