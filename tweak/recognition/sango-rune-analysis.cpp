/*
 * Builds the SANGO classifier from one of four nine-row colour tables, chosen by the screen class
 * at construction. Each variant lists the same runes in the same order: six element boxes, Jammer
 * and two grey Poison boxes. Only the bounds change, and the last box is identical in all four.
 * The choice stays fixed for the classifier's lifetime; only the group's reset() rebuilds it.
 */
#include "tweak/recognition/color-rune-analyses.h"

#include "tweak/model/settings.h"
#include "tweak/recognition/color-row.h"

namespace qn {

namespace {

using namespace color_rows;
using enum RuneType;

// All rows movable; the same runes in every variant, the boxes by screen class.
constexpr Row kRows[4][9] = {
    {
        // classes 1, 5, 6, 7 and 8
        {{11.5, 20, 24}, {14.5, 22, 25.5}, plain(Water)}, // 0
        {{24.5, 12.5, 9}, {27, 16.5, 14}, plain(Fire)}, // 1
        {{20.5, 25, 13.5}, {22, 26, 16.5}, plain(Wood)}, // 2
        {{24.5, 22, 12}, {28.5, 26.5, 16.5}, plain(Light)}, // 3
        {{19, 9, 22.5}, {21, 11.5, 24}, plain(Dark)}, // 4
        {{28.5, 14.5, 25.5}, {30, 19, 28}, plain(Heart)}, // 5
        {{10, 9, 11}, {12, 11, 14.5}, plain(Jammer)}, // 6
        {{4.5, 4.5, 4.5}, {6, 6, 6}, plain(Poison)}, // 7
        {{21.5, 21.5, 21.5}, {22.5, 22.5, 22.5}, plain(Poison)}, // 8
    },
    {
        // class 2
        {{11.5, 23, 29}, {12, 24, 29.5}, plain(Water)}, // 0
        {{28.5, 14, 10}, {29.5, 15, 11}, plain(Fire)}, // 1
        {{21.5, 27.5, 13.5}, {22.5, 28, 14}, plain(Wood)}, // 2
        {{30, 27, 13}, {31, 27.5, 14}, plain(Light)}, // 3
        {{23.5, 9, 27}, {24, 10, 28}, plain(Dark)}, // 4
        {{31.5, 15.5, 28}, {32, 16, 28.5}, plain(Heart)}, // 5
        {{11.5, 10.5, 14}, {12.5, 12, 15.5}, plain(Jammer)}, // 6
        {{5, 5, 5}, {5.5, 5.5, 5.5}, plain(Poison)}, // 7
        {{21.5, 21.5, 21.5}, {22.5, 22.5, 22.5}, plain(Poison)}, // 8
    },
    {
        // class 3
        {{8.5, 22.5, 29}, {9, 23.5, 29.5}, plain(Water)}, // 0
        {{28, 10.5, 6}, {29, 12, 7.5}, plain(Fire)}, // 1
        {{21, 27, 11.5}, {21.5, 28, 12}, plain(Wood)}, // 2
        {{27, 24, 9.5}, {28, 25, 10.5}, plain(Light)}, // 3
        {{22.5, 7, 27}, {23.5, 8, 28}, plain(Dark)}, // 4
        {{31.5, 13, 28}, {32, 17, 29}, plain(Heart)}, // 5
        {{11.5, 10.5, 14}, {12, 11, 14.5}, plain(Jammer)}, // 6
        {{5, 5, 5}, {5.5, 5.5, 5.5}, plain(Poison)}, // 7
        {{21.5, 21.5, 21.5}, {22.5, 22.5, 22.5}, plain(Poison)}, // 8
    },
    {
        // every other class
        {{13.5, 21, 24.5}, {14.5, 22, 25.5}, plain(Water)}, // 0
        {{25.5, 15, 12.5}, {27, 16.5, 14}, plain(Fire)}, // 1
        {{21, 25, 15.5}, {22, 26, 16.5}, plain(Wood)}, // 2
        {{27.5, 25.5, 15.5}, {28.5, 26.5, 16.5}, plain(Light)}, // 3
        {{20, 10.5, 23}, {21, 11.5, 24}, plain(Dark)}, // 4
        {{29, 18, 26.5}, {30, 19, 27.5}, plain(Heart)}, // 5
        {{11.5, 10.5, 14}, {12, 11, 14.5}, plain(Jammer)}, // 6
        {{5, 5, 5}, {5.5, 5.5, 5.5}, plain(Poison)}, // 7
        {{21.5, 21.5, 21.5}, {22.5, 22.5, 22.5}, plain(Poison)}, // 8
    },
};

// Maps a screen class to its variant index. Class 0, class 4 and every class above 8 fall to
// variant 3; for example, class 4 returns 3 and class 7 returns 0.
std::size_t variant_for(std::uint8_t screen_class) {
    switch (screen_class) {
    case 1: case 5: case 6: case 7: case 8: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return 3;
    }
}

} // namespace

// Indexes kRows with variant_for's result, which is always 0 to 3, so the lookup stays inside the
// table and always appends nine rows.
SANGORuneAnalysis::SANGORuneAnalysis(GameType game) : RuneAnalysis(game) {
    add_rows(*this, kRows[variant_for(g_app_settings.screen_class)]);
}

// Each call reads the current screen class through the constructor.
std::shared_ptr<RuneAnalysis> factory_sango_rune_analysis() {
    return std::make_shared<SANGORuneAnalysis>(GameType::SANGO);
}

} // namespace qn
