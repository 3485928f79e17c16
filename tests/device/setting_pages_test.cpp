#include "setting_pages_fixture.h"

#include "qn/platform/ui/segmented_control.h"
#include "tweak/interface/composite-row.h"
#include "tweak/interface/switch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace qn::test {
namespace {

using Segments = ui::SegmentedControl;

// ---- Normal page: fourteen light switches, two to a row.

struct NormalSwitch {
    const char* name;
    int cell;
    bool& (*flag)(GameSettings&);
};

#define FLAG(expression) [](GameSettings& s) -> bool& { return s.expression; }

// The centre of a switch's cell on the page.
double cell_x(int cell) {
    return cell % 2 * 130 + 65;
}
double cell_y(int cell) {
    return cell / 2 * 37.5 + 18.75;
}

class NormalPage : public SettingPagesTest, public ::testing::WithParamInterface<NormalSwitch> {
protected:
    QNSwitch& cell_switch(int cell) { return at<QNSwitch>(cell_x(cell), cell_y(cell)); }
};

TEST_P(NormalPage, ShowsItsFlagAloneOnAndStoresItOffWhenTapped) {
    start();
    GetParam().flag(g_game_settings) = true;
    open("NormalSettingView");
    for (int cell = 0; cell < 14; ++cell) {
        EXPECT_EQ(cell_switch(cell).enable(), cell == GetParam().cell) << cell;
    }
    tap(cell_x(GetParam().cell), cell_y(GetParam().cell));
    EXPECT_FALSE(cell_switch(GetParam().cell).enable());
    close();
    EXPECT_FALSE(g_app_settings.window_shown);
    EXPECT_FALSE(GetParam().flag(g_game_settings));
}

TEST_P(NormalPage, StoresItsFlagOnWhenTappedOn) {
    start();
    open("NormalSettingView");
    tap(cell_x(GetParam().cell), cell_y(GetParam().cell));
    close();
    EXPECT_TRUE(GetParam().flag(g_game_settings));
}

INSTANTIATE_TEST_SUITE_P(
    Switches, NormalPage,
    ::testing::Values(NormalSwitch{"powerful", 0, FLAG(powerful)}, NormalSwitch{"stable_combo", 1, FLAG(stable_combo)},
                      NormalSwitch{"dynamic_analysis", 2, FLAG(dynamic_analysis)},
                      NormalSwitch{"allow_extend_dir", 3, FLAG(allow_extend_dir)},
                      NormalSwitch{"personate", 4, FLAG(personate)},
                      NormalSwitch{"auto_skip_dialog", 5, FLAG(auto_skip_dialog)},
                      NormalSwitch{"auto_skip_obstacle", 6, FLAG(auto_skip_obstacle)},
                      NormalSwitch{"keep_enchanted_rune", 7, FLAG(keep_enchanted_rune)},
                      NormalSwitch{"weathered_runes", 8, FLAG(tos.weathered_runes)},
                      NormalSwitch{"monochrome", 9, FLAG(tos.monochrome)},
                      NormalSwitch{"frozen_runes", 11, FLAG(tos.frozen_runes)},
                      NormalSwitch{"boundary_revolution", 12, FLAG(tos.boundary_revolution)},
                      NormalSwitch{"planning_mode", 13, FLAG(planning_mode)}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

#undef FLAG

// Every title reads whole in each language: it starts at the left of its
// text area and ends inside it, short of the status box beyond.
class NormalPageTitles : public SettingPagesTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NormalPageTitles, EndInsideTheirTextArea) {
    start(GameType::TOS, Dictionary{{"KeyLanguage", std::string(GetParam())}});
    open("NormalSettingView");
    const double pixel = 1 / ui::main_screen_scale();
    for (int cell = 0; cell < 14; ++cell) {
        const QNSwitch& shown = at<QNSwitch>(cell_x(cell), cell_y(cell));
        const double w = shown.bounds().width;
        const double h = shown.bounds().height;
        // A title cut at the end of its area shows ink in the area's last column.
        const ui::Rect area{0.05 * w, 0.2 * h, 0.8 * w, 0.6 * h};
        const auto span = ink_span(shown, area);
        ASSERT_TRUE(span) << shown.title() << ": not drawn";
        const ui::Rect seen = shown.convert_rect_to(area, nullptr);
        EXPECT_LE(span->first, seen.x + 3 * pixel) << shown.title() << ": drawn from the left of its area";
        EXPECT_LT(span->second, seen.x + seen.width - 2 * pixel) << shown.title() << ": cut at the end of its area";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, NormalPageTitles, ::testing::Values("en", "zh-Hant", "zh-Hans", "ja"),
                         [](const auto& param_info) {
                             std::string name = param_info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

struct AvoidTrail {
    const char* name;
    std::uint8_t stored;
    std::int64_t max_avoid_trail;
    bool tap;
    std::uint8_t saved;
};

class AvoidTrailSwitch : public SettingPagesTest, public ::testing::WithParamInterface<AvoidTrail> {};

// The switch shows any length as on; on stores the preference's length.
TEST_P(AvoidTrailSwitch, StoresThePreferencesLengthWhenOn) {
    start(GameType::TOS, Dictionary{{"KeyMaxAvoidTrail", GetParam().max_avoid_trail}});
    g_game_settings.tos.avoid_trail = GetParam().stored;
    open("NormalSettingView");
    ASSERT_EQ(at<QNSwitch>(65, 5 * 37.5 + 18.75).title(), "Fire or Corrosive Trail (TOS)");
    EXPECT_EQ(at<QNSwitch>(65, 5 * 37.5 + 18.75).enable(), GetParam().stored != 0);
    if (GetParam().tap) tap(65, 5 * 37.5 + 18.75);
    close();
    EXPECT_EQ(g_game_settings.tos.avoid_trail, GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Cases, AvoidTrailSwitch,
                         ::testing::Values(AvoidTrail{"forty_left_on_stores_255", 40, 255, false, 255},
                                           AvoidTrail{"forty_left_on_stores_the_preference", 40, 20, false, 20},
                                           AvoidTrail{"a_preference_below_6_stores_6", 40, 3, false, 6},
                                           AvoidTrail{"tapped_off_stores_0", 40, 255, true, 0},
                                           AvoidTrail{"tapped_on", 0, 30, true, 30},
                                           AvoidTrail{"left_off", 0, 30, false, 0}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- Game page: two strategy rows that clear each other, the PAD board type.

// The centre of segment `index` of `count` across the page.
double segment_x(int index, int count) {
    return (index + 0.5) * 260 / count;
}

constexpr double kStrategyRow1 = 27.5 + 15;
constexpr double kStrategyRow2 = 57.5 + 15;
constexpr double kPadTypeRow = 115 + 15;

struct StrategyCase {
    const char* name;
    AlgorithmStrategyType stored;
    int first_shown;
    int second_shown;
    double tap_row;
    int tap_segment;
    AlgorithmStrategyType saved;
};

class GamePage : public SettingPagesTest, public ::testing::WithParamInterface<StrategyCase> {};

TEST_P(GamePage, ShowsTheStrategyOnOneRowAndAChoiceClearsTheOther) {
    start();
    g_game_settings.algorithm_strategy = GetParam().stored;
    open("GameSettingView");
    Segments& first = at<Segments>(130, kStrategyRow1);
    Segments& second = at<Segments>(130, kStrategyRow2);
    EXPECT_EQ(first.selected_index(), GetParam().first_shown);
    EXPECT_EQ(second.selected_index(), GetParam().second_shown);

    const int count = GetParam().tap_row == kStrategyRow1 ? 3 : 2;
    tap(segment_x(GetParam().tap_segment, count), GetParam().tap_row);
    EXPECT_EQ((GetParam().tap_row == kStrategyRow1 ? second : first).selected_index(), Segments::kNoSegment);
    close();
    EXPECT_EQ(g_game_settings.algorithm_strategy, GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Strategies, GamePage,
    ::testing::Values(
        StrategyCase{"bottom_row_then_normal", AlgorithmStrategyType::BottomRow, -1, 0, kStrategyRow1, 0,
                     AlgorithmStrategyType::Normal},
        StrategyCase{"babylon_then_cross_heart", AlgorithmStrategyType::Babylon, 2, -1, kStrategyRow2, 1,
                     AlgorithmStrategyType::CrossHeart},
        StrategyCase{"normal_then_puzzle_frame", AlgorithmStrategyType::Normal, 0, -1, kStrategyRow1, 1,
                     AlgorithmStrategyType::PuzzleFrame},
        StrategyCase{"cross_heart_then_bottom_row", AlgorithmStrategyType::CrossHeart, -1, 1, kStrategyRow2, 0,
                     AlgorithmStrategyType::BottomRow}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

using GamePageRecord = SettingPagesTest;

TEST_F(GamePageRecord, ABoardTypeOfTheRecordShowsAndAChoiceIsStored) {
    start();
    g_game_settings.pad.pad_type = 1;
    open("GameSettingView");
    EXPECT_EQ(at<Segments>(130, kPadTypeRow).selected_index(), 1) << "7x6";
    tap_title("PADW");
    close();
    EXPECT_EQ(g_game_settings.pad.pad_type, 3);
}

// A value the controls have no segment for shows none and is kept.
TEST_F(GamePageRecord, AStrategyOutOfRangeShowsNoneAndIsKept) {
    start();
    g_game_settings.algorithm_strategy = static_cast<AlgorithmStrategyType>(9);
    open("GameSettingView");
    EXPECT_EQ(at<Segments>(130, kStrategyRow1).selected_index(), Segments::kNoSegment);
    EXPECT_EQ(at<Segments>(130, kStrategyRow2).selected_index(), Segments::kNoSegment);
    close();
    EXPECT_EQ(g_game_settings.algorithm_strategy, static_cast<AlgorithmStrategyType>(9));
}

// ---- Weight page: the six colour rows and the quick buttons.

constexpr int kHeart = static_cast<int>(RuneType::Heart);

double row_y(int row) {
    return row * 37.5 + 18.75;
}
constexpr double kPatternBoxX = 80;
constexpr double kPlusX = 125 + 45;
constexpr double kMinusX = 125 + 15;
constexpr double kQuickY = 230 + 18.75;

using WeightPage = SettingPagesTest;

TEST_F(WeightPage, ShowsEachColoursRuleAndStoresTheTappedOnes) {
    start();
    g_game_settings.attack_pattern[kHeart + 2] = AttackPatternType::Aligned4; // fire
    g_game_settings.rune_priority[kHeart + 5] = PriorityType::Reserve;       // dark
    open("WeightSettingView");
    EXPECT_EQ(at<QNCompositeRow>(20, row_y(2)).patternIndex(), 2);
    EXPECT_EQ(at<QNCompositeRow>(20, row_y(2)).pattern(), "4 aligned");
    EXPECT_EQ(at<QNCompositeRow>(20, row_y(5)).priorityIndex(), 0);

    tap(kPatternBoxX, row_y(0)); // heart: Auto -> 3 aligned
    tap(kPatternBoxX, row_y(2)); // fire: 4 aligned -> 5 aligned
    tap(kPlusX, row_y(1));       // water preferred
    tap(kMinusX, row_y(5));      // dark: a second tap on "-" clears it, back to normal
    close();
    EXPECT_EQ(g_game_settings.attack_pattern[kHeart], AttackPatternType::Aligned3);
    EXPECT_EQ(g_game_settings.attack_pattern[kHeart + 2], AttackPatternType::Aligned5);
    EXPECT_EQ(g_game_settings.rune_priority[kHeart + 1], PriorityType::Priority);
    EXPECT_EQ(g_game_settings.rune_priority[kHeart + 5], PriorityType::Normal);
}

// A pattern longer than its box is drawn whole, smaller: wider on screen
// than a pattern that fits.
TEST_F(WeightPage, ALongPatternShowsWholeInItsBox) {
    start();
    g_game_settings.attack_pattern[kHeart] = AttackPatternType::Aligned5;
    g_game_settings.attack_pattern[kHeart + 1] = AttackPatternType::Row8;
    open("WeightSettingView");
    const auto pattern_ink = [this](int row) {
        const QNCompositeRow& shown = at<QNCompositeRow>(20, row_y(row));
        const double h = shown.bounds().height;
        // Inside the box's outline.
        return ink_span(shown, {51, 0.3 * h, 58, 0.4 * h});
    };
    const auto fits = pattern_ink(0);
    const auto longer = pattern_ink(1);
    ASSERT_TRUE(fits && longer);
    EXPECT_EQ(at<QNCompositeRow>(20, row_y(1)).pattern(), "8 aligned row");
    EXPECT_GT(longer->second - longer->first, fits->second - fits->first + 5) << "\"8 aligned row\" cut to \"8 aligned\"";
}

struct QuickButton {
    const char* name;
    int button;
    AttackPatternType pattern;
    PriorityType heart_priority;
};

class WeightQuickButtons : public SettingPagesTest, public ::testing::WithParamInterface<QuickButton> {};

// They change the record at once and the rows show it.
TEST_P(WeightQuickButtons, SetEveryColourAtOnce) {
    start();
    g_game_settings.attack_pattern[kHeart + 3] = AttackPatternType::Row6;
    g_game_settings.rune_priority[kHeart] = PriorityType::Priority;
    open("WeightSettingView");
    tap(segment_x(GetParam().button, 3), kQuickY);
    for (int type = kHeart; type <= kHeart + 5; ++type) {
        EXPECT_EQ(g_game_settings.attack_pattern[type], GetParam().pattern) << type;
        EXPECT_EQ(at<QNCompositeRow>(20, row_y(type - kHeart)).patternIndex(), static_cast<int>(GetParam().pattern));
    }
    EXPECT_EQ(g_game_settings.rune_priority[kHeart], GetParam().heart_priority);
    EXPECT_EQ(at<QNCompositeRow>(20, row_y(0)).priorityIndex(), static_cast<int>(GetParam().heart_priority));
    close();
    EXPECT_EQ(g_game_settings.attack_pattern[kHeart + 3], GetParam().pattern);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, WeightQuickButtons,
    ::testing::Values(QuickButton{"default", 0, AttackPatternType::None, PriorityType::Normal},
                      QuickButton{"three_aligned_keeps_priorities", 1, AttackPatternType::Aligned3, PriorityType::Priority},
                      QuickButton{"five_aligned_keeps_priorities", 2, AttackPatternType::Aligned5, PriorityType::Priority}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- Weight2 page: target combo, two-aligned colours, amelioration columns, first colours.

constexpr double kTargetRow = 27.5 + 15;
constexpr double kShortComboRow = 57.5 + 30 + 15;
constexpr double kAmeliorationRow = 117.5 + 30 + 15;
constexpr double kFirstColourRow = 177.5 + 30 + 15;

using Weight2Page = SettingPagesTest;

TEST_F(Weight2Page, ATargetResetsEveryColourAtOnceAndAutoDoesNotBringThemBack) {
    start();
    g_game_settings.set_attack_pattern(AttackPatternType::Aligned4);
    g_game_settings.set_rune_priority(PriorityType::Priority);
    open("Weight2SettingView");
    EXPECT_EQ(at<Segments>(130, kTargetRow).selected_index(), 0) << "Auto";
    tap(segment_x(3, 7), kTargetRow);
    for (int type = kHeart; type <= kHeart + 5; ++type) {
        EXPECT_EQ(g_game_settings.attack_pattern[type], AttackPatternType::None);
        EXPECT_EQ(g_game_settings.rune_priority[type], PriorityType::Normal);
    }
    g_game_settings.attack_pattern[kHeart] = AttackPatternType::Aligned3;
    tap(segment_x(0, 7), kTargetRow);
    EXPECT_EQ(g_game_settings.attack_pattern[kHeart], AttackPatternType::Aligned3) << "Auto changes nothing else";
    tap(segment_x(6, 7), kTargetRow);
    close();
    EXPECT_EQ(g_game_settings.target_combo, 6);
}

TEST_F(Weight2Page, TheColourSwitchesShowAndStoreHeartToDark) {
    start();
    g_game_settings.tos.short_combo[kHeart + 1] = true;
    g_game_settings.first_color[kHeart + 4] = false;
    open("Weight2SettingView");
    for (int i = 0; i < 6; ++i) {
        const double x = segment_x(i, 6);
        EXPECT_EQ(at<QNSwitch>(x, kShortComboRow).enable(), i == 1) << i;
        EXPECT_EQ(at<QNSwitch>(x, kFirstColourRow).enable(), i != 4) << i;
    }
    EXPECT_EQ(at<QNSwitch>(segment_x(5, 6), kShortComboRow).title(), "Dark");
    tap(segment_x(2, 6), kShortComboRow);  // fire matches two aligned
    tap(segment_x(5, 6), kFirstColourRow); // dark not in the first layer
    close();
    EXPECT_TRUE(g_game_settings.tos.short_combo[kHeart + 2]);
    EXPECT_TRUE(g_game_settings.tos.short_combo[kHeart + 1]);
    EXPECT_FALSE(g_game_settings.first_color[kHeart + 5]);
    EXPECT_FALSE(g_game_settings.first_color[kHeart + 4]);
    EXPECT_TRUE(g_game_settings.first_color[kHeart]);
}

struct Board {
    const char* name;
    std::uint8_t pad_type;
    int columns;
};

class AmeliorationColumns : public SettingPagesTest, public ::testing::WithParamInterface<Board> {};

// One switch per column of the board in front, titled from 1.
TEST_P(AmeliorationColumns, FollowTheBoardsColumns) {
    start(GameType::PAD);
    g_game_settings.pad.pad_type = GetParam().pad_type;
    g_game_settings.amelioration[0] = true;
    open("Weight2SettingView");
    const int columns = GetParam().columns;
    ASSERT_EQ(g_game_settings.layout.cols, columns);
    for (int c = 0; c < columns; ++c) {
        QNSwitch& column = at<QNSwitch>(segment_x(c, columns), kAmeliorationRow);
        EXPECT_EQ(column.title(), std::to_string(c + 1));
        EXPECT_EQ(column.enable(), c == 0);
        EXPECT_NEAR(column.frame().width, 260.0 / columns, 1e-9);
    }
    tap(segment_x(columns - 1, columns), kAmeliorationRow);
    close();
    EXPECT_TRUE(g_game_settings.amelioration[0]);
    EXPECT_TRUE(g_game_settings.amelioration[columns - 1]);
    EXPECT_TRUE(g_game_settings.amelioration_on);
}

INSTANTIATE_TEST_SUITE_P(Boards, AmeliorationColumns,
                         ::testing::Values(Board{"six_by_five", 0, 6}, Board{"seven_by_six", 1, 7},
                                           Board{"five_by_four", 2, 5}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- Running, DC and Babylon pages: one segmented control each, by table.

struct Choice {
    const char* name;
    const char* page;
    double row;
    int segments;
    std::uint8_t stored;
    int shown;
    int tap;
    std::uint8_t saved;
    std::uint8_t& (*field)(GameSettings&);
};

std::uint8_t& run_times(GameSettings& s) {
    return s.run_times;
}
std::uint8_t& start_coordinate(GameSettings& s) {
    return s.start_coordinate;
}
std::uint8_t& special_board_mode(GameSettings& s) {
    return reinterpret_cast<std::uint8_t&>(s.tos.special_board_mode);
}
std::uint8_t& babylon_color(GameSettings& s) {
    return reinterpret_cast<std::uint8_t&>(s.tos.babylon_color);
}

class Choices : public SettingPagesTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(Choices, ShowTheRecordAndStoreTheTappedSegment) {
    const Choice& choice = GetParam();
    start();
    choice.field(g_game_settings) = choice.stored;
    open(choice.page);
    Segments& control = at<Segments>(130, choice.row);
    ASSERT_EQ(control.segment_count(), choice.segments);
    EXPECT_EQ(control.selected_index(), choice.shown);
    tap(segment_x(choice.tap, choice.segments), choice.row);
    close();
    EXPECT_EQ(choice.field(g_game_settings), choice.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Choices,
    ::testing::Values(
        Choice{"run_times_89_to_21", "RunningSettingView", 42.5, 8, 7, 7, 4, 4, run_times},
        Choice{"run_times_no_to_5", "RunningSettingView", 42.5, 8, 0, 0, 1, 1, run_times},
        Choice{"start_any_to_right_bottom", "RunningSettingView", 100, 3, 0, 0, 2, 2, start_coordinate},
        Choice{"start_left_bottom_to_any", "RunningSettingView", 100, 3, 1, 1, 0, 0, start_coordinate},
        Choice{"dc_none_to_pc", "DCSettingView", 42.5, 5, 0, 0, 2, 2, special_board_mode},
        Choice{"dc_st_to_none", "DCSettingView", 42.5, 5, 4, 4, 0, 0, special_board_mode},
        Choice{"babylon_off_shows_no", "BabylonSettingView", 42.5, 7, 0, 0, 1, 4, babylon_color},
        Choice{"babylon_dark_is_the_sixth_colour", "BabylonSettingView", 42.5, 7, 9, 6, 0, 0, babylon_color},
        Choice{"babylon_heart_to_dark", "BabylonSettingView", 42.5, 7, 4, 1, 6, 9, babylon_color},
        Choice{"babylon_below_heart_shows_no", "BabylonSettingView", 42.5, 7, 2, 0, 3, 6, babylon_color}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

using DCPage = SettingPagesTest;

TEST_F(DCPage, TheColourSwitchesCoverWaterToDarkOnly) {
    start();
    g_game_settings.dragonary_color[kHeart] = false;
    open("DCSettingView");
    EXPECT_FALSE(on_screen("Heart"));
    const char* names[] = {"Water", "Fire", "Forest", "Light", "Dark"};
    for (int i = 0; i < 5; ++i) {
        QNSwitch& colour = at<QNSwitch>(segment_x(i, 5), 57.5 + 45);
        EXPECT_EQ(colour.title(), names[i]);
        EXPECT_TRUE(colour.enable());
    }
    tap(segment_x(3, 5), 57.5 + 45);
    close();
    EXPECT_FALSE(g_game_settings.dragonary_color[static_cast<int>(RuneType::Light)]);
    EXPECT_TRUE(g_game_settings.dragonary_color[static_cast<int>(RuneType::Dark)]);
    EXPECT_FALSE(g_game_settings.dragonary_color[kHeart]) << "not the page's";
}

// ---- Across pages and the closing of the screen.

using Screen = SettingPagesTest;

TEST_F(Screen, MovingBackToAPageShowsWhatWasSavedWhenItWasLeft) {
    start();
    open("NormalSettingView");
    tap(65, 18.75); // powerful on
    swipe(+1);
    EXPECT_EQ(name_on_view(), "GameSettingView");
    EXPECT_TRUE(g_game_settings.powerful) << "saved when left";
    g_game_settings.stable_combo = true; // as another page would leave it
    swipe(-1);
    ASSERT_EQ(name_on_view(), "NormalSettingView");
    EXPECT_TRUE(at<QNSwitch>(65, 18.75).enable());
    EXPECT_TRUE(at<QNSwitch>(195, 18.75).enable());
}

TEST_F(Screen, AFingerDraggedAcrossAPageTurnsToTheNext) {
    start();
    open("NormalSettingView");
    drag({240, 300}, {20, 300}, 0.3);
    pass(0.5);
    EXPECT_EQ(name_on_view(), "GameSettingView");
    EXPECT_EQ(container()->scroll()->content_offset().x, container()->scroll()->frame().width);
}

struct Override {
    const char* name;
    GameType game;
    std::uint8_t pad_type;
    int cell;
    bool& (*flag)(GameSettings&);
};

class Overrides : public SettingPagesTest, public ::testing::WithParamInterface<Override> {};

// The page saves first; the per-game overrides run after it and win.
TEST_P(Overrides, WinOverWhatThePageSaved) {
    start(GetParam().game);
    g_game_settings.pad.pad_type = GetParam().pad_type;
    GetParam().flag(g_game_settings) = true;
    open("NormalSettingView");
    const int cell = GetParam().cell;
    ASSERT_TRUE(at<QNSwitch>(cell % 2 * 130 + 65, cell / 2 * 37.5 + 18.75).enable());
    tap(cell % 2 * 130 + 65, cell / 2 * 37.5 + 18.75);
    EXPECT_FALSE(at<QNSwitch>(cell % 2 * 130 + 65, cell / 2 * 37.5 + 18.75).enable());
    close();
    EXPECT_TRUE(GetParam().flag(g_game_settings));
}

INSTANTIATE_TEST_SUITE_P(
    Games, Overrides,
    ::testing::Values(Override{"kma_stable_combo", GameType::KMA, 0, 1, [](GameSettings& s) -> bool& { return s.stable_combo; }},
                      Override{"padw_dynamic_analysis", GameType::PAD, 3, 2,
                               [](GameSettings& s) -> bool& { return s.dynamic_analysis; }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
} // namespace qn::test
