/*
 * Builds the PAD classifier from one colour table, plus a poison box that only screen classes 7
 * and 8 receive. The table holds several plain and enchanted boxes per rune and relies on
 * first-match order where boxes overlap. For example, a cell of (13.5, 22, 26) lies in both row 0
 * and row 13 and is read as a plain Water by row 0. The screen class is read once, when the
 * classifier is built, so a later change takes effect only when the group is reset.
 */
#include "tweak/recognition/color-rune-analyses.h"

#include "tweak/model/settings.h"
#include "tweak/recognition/color-row.h"

namespace qn {

namespace {

using namespace color_rows;
using enum RuneType;

// All rows movable. The first seven rows come before the extra row of the
// larger screens.
constexpr Row kRows[] = {
    {{13, 21.5, 25}, {14, 24, 28.5}, plain(Water)}, // 0
    {{29, 14.5, 12}, {30.5, 15, 13.5}, plain(Fire)}, // 1
    {{9.5, 23.5, 16.5}, {14, 26, 17.5}, plain(Wood)}, // 2
    {{28, 27, 13}, {30, 28.5, 14.5}, plain(Light)}, // 3
    {{24.5, 13, 23.5}, {27, 15, 27.5}, plain(Dark)}, // 4
    {{29, 14, 24}, {31.5, 16, 25.5}, plain(Heart)}, // 5
    {{5, 7.5, 10}, {8.5, 11.5, 15.5}, plain(Jammer)}, // 6
    {{12, 9.5, 10}, {14, 17, 20.5}, plain(Poison)}, // 7
    {{12, 9, 14.5}, {12.5, 9.5, 15}, plain(Poison)}, // 8
    {{18, 16, 19.5}, {19, 17, 20.5}, plain(Poison)}, // 9
    {{21.5, 17.5, 23.5}, {23, 20, 24.5}, plain(kKind12)}, // 10
    {{16, 13, 17}, {17, 14, 18.5}, plain(Poison)}, // 11
    {{21, 28.5, 30.5}, {23.5, 30.5, 31.5}, enchanted(Water)}, // 12
    {{13, 21.5, 24.5}, {20, 28.5, 31}, enchanted(Water)}, // 13
    {{28.5, 14, 10.5}, {31.5, 19, 17}, enchanted(Fire)}, // 14
    {{30.5, 19.5, 17.5}, {32, 25.5, 23.5}, enchanted(Fire)}, // 15
    {{31.5, 18.5, 16.5}, {32, 19, 17}, enchanted(Fire)}, // 16
    {{31.5, 17, 15.5}, {32, 17.5, 16}, enchanted(Fire)}, // 17
    {{31, 18.5, 17}, {31.5, 19.5, 17.5}, enchanted(Fire)}, // 18
    {{22, 29.5, 24.5}, {24.5, 30.5, 27.5}, enchanted(Wood)}, // 19
    {{11.5, 23.5, 17}, {21.5, 30.5, 25}, enchanted(Wood)}, // 20
    {{29.5, 29, 16}, {32, 31.5, 24.7}, enchanted(Light)}, // 21
    {{28.5, 27, 14}, {30, 29, 15.5}, enchanted(Light)}, // 22
    {{29, 18, 29}, {31, 25, 31.5}, enchanted(Dark)}, // 23
    {{26, 15, 25.5}, {29, 18.5, 29}, enchanted(Dark)}, // 24
    {{31, 15, 25.5}, {32, 23, 31.5}, enchanted(Heart)}, // 25
    {{29, 14, 23.5}, {30.5, 15, 24.5}, enchanted(Heart)}, // 26
    {{16.5, 19.5, 14.5}, {20.5, 23, 16}, plain(Water)}, // 27
    {{24, 16, 8}, {27, 20, 10}, plain(Fire)}, // 28
    {{15.5, 18, 9}, {16.5, 19, 9.5}, plain(Wood)}, // 29
    {{19.5, 22, 9.5}, {20, 22.5, 10}, plain(Wood)}, // 30
    {{17.5, 19.5, 9.5}, {18, 20.5, 10}, plain(Wood)}, // 31
    {{18.5, 20.5, 10}, {19.5, 21, 10.5}, plain(Wood)}, // 32
    {{23, 21, 8}, {26.5, 24.5, 9.5}, plain(Light)}, // 33
    {{23.5, 15, 12.5}, {25.5, 16.5, 14}, plain(Heart)}, // 34
    {{19.5, 14.5, 12}, {20.5, 15.5, 12.5}, plain(Dark)}, // 35
    {{15.5, 15.5, 9}, {18, 17.5, 10.5}, plain(Jammer)}, // 36
    {{18.5, 18.5, 10}, {19, 19, 11}, plain(Jammer)}, // 37
    {{18.5, 17.5, 10}, {19, 18.5, 10.5}, plain(Jammer)}, // 38
    {{18.5, 16.5, 11}, {19, 17, 11.5}, plain(Poison)}, // 39
    {{21.5, 19, 11.5}, {22, 19.5, 12.5}, plain(Poison)}, // 40
    {{21, 18.5, 13.5}, {21.5, 19, 14}, plain(Poison)}, // 41
    {{24, 21.5, 14}, {25, 22, 15}, plain(kKind12)}, // 42
    {{21.5, 23, 15.5}, {24, 25, 16.5}, enchanted(Water)}, // 43
    {{24, 15, 16}, {24.5, 25.5, 16.5}, enchanted(Water)}, // 44
    {{24.5, 20, 12}, {25, 20.5, 12.5}, enchanted(Fire)}, // 45
    {{25, 19.5, 11}, {25.5, 20, 11.5}, enchanted(Fire)}, // 46
    {{19, 21, 10}, {23, 24, 14}, enchanted(Wood)}, // 47
    {{24.5, 22.5, 11.5}, {27.5, 25.5, 13.5}, enchanted(Light)}, // 48
    {{25.5, 22, 16}, {26, 22.5, 16.5}, enchanted(Dark)}, // 49
    {{23.5, 18.5, 13}, {24, 19, 13.5}, enchanted(Dark)}, // 50
    {{23, 19, 15}, {23.5, 19.5, 15.5}, enchanted(Dark)}, // 51
    {{22.5, 18, 14.5}, {23, 18.5, 15}, enchanted(Dark)}, // 52
    {{24.5, 18.5, 15.5}, {25, 19, 16}, enchanted(Heart)}, // 53
    {{27, 21.5, 16}, {27.5, 22, 16.5}, enchanted(Heart)}, // 54
    {{23, 18, 13}, {24, 18.5, 13.5}, plain(Dark)}, // 55
    {{22, 16.5, 12.5}, {23.5, 18, 13}, plain(Dark)}, // 56
    {{25.5, 16.5, 13.5}, {27.5, 22, 16.5}, plain(Heart)}, // 57
    {{23.5, 18.5, 14.5}, {24, 19, 15}, enchanted(Dark)}, // 58
};
// Marks where the extra row is inserted: after rows 0 to 6 and before row 7. On classes 7 and 8,
// every later row's position in rules() is therefore one higher than its table index.
constexpr std::size_t kRowsBeforeExtra = 7;

// Screen classes 7 and 8 only.
constexpr Row kExtraPoison = {{14, 11.5, 16}, {18.5, 16, 20}, plain(Poison)};

} // namespace

PADRuneAnalysis::PADRuneAnalysis(GameType game) : RuneAnalysis(game) {
    // first() and subspan() split the same table at kRowsBeforeExtra, so together they append all
    // 59 rows exactly once.
    const std::span<const Row> rows(kRows);
    add_rows(*this, rows.first(kRowsBeforeExtra));
    // Read from the app settings at construction, not on each analysis.
    const auto screen_class = g_app_settings.screen_class;
    // A cell of (16, 12, 18) falls in no table row, because row 7 stops at red 14 and row 11
    // starts at green 13. Only classes 7 and 8 read it as Poison; other classes leave its rune
    // unchanged. Where the extra box overlaps rows 7 and 9, all three give Poison.
    if (screen_class == 7 || screen_class == 8) add_rows(*this, std::span(&kExtraPoison, 1));
    add_rows(*this, rows.subspan(kRowsBeforeExtra));
}

// Each call builds a fresh classifier that reads the current screen class, which is how the
// group's reset() picks up a new class.
std::shared_ptr<RuneAnalysis> factory_pad_rune_analysis() { return std::make_shared<PADRuneAnalysis>(GameType::PAD); }

} // namespace qn
