/*
 * Builds one classifier for both PAD7x6 and PAD5x4 from a single fixed colour table, without
 * reading the screen class. The table holds two groups, each listing plain boxes before enchanted
 * ones. Overlapping boxes are settled by order, so a plain box usually shadows the enchanted box
 * around it.
 */
#include "tweak/recognition/color-rune-analyses.h"

#include "tweak/recognition/color-row.h"

namespace qn {

namespace {

using namespace color_rows;
using enum RuneType;

// All rows movable; PAD5x4 boards look the same.
constexpr Row kRows[] = {
    {{12.5, 21.5, 25}, {14.5, 23, 26}, plain(Water)}, // 0
    {{29.5, 14, 12}, {31, 15.5, 13.5}, plain(Fire)}, // 1
    {{13, 24, 16.5}, {14, 25.5, 18}, plain(Wood)}, // 2
    {{29, 27.5, 13.5}, {30, 29, 16}, plain(Light)}, // 3
    {{25, 13, 25}, {26, 14.5, 27.5}, plain(Dark)}, // 4
    {{29.5, 14, 24}, {31.5, 17, 26.5}, plain(Heart)}, // 5
    {{11.5, 9, 13}, {13, 10.5, 15}, plain(Poison)}, // 6
    {{15.5, 13.5, 17.5}, {16, 14, 18}, plain(Poison)}, // 7
    {{15, 12.5, 16}, {15.5, 13, 17}, plain(Poison)}, // 8
    {{19.5, 17.5, 20.5}, {20, 18, 21}, plain(Poison)}, // 9
    {{22, 18.5, 24}, {22.5, 19, 24.5}, plain(Poison)}, // 10
    {{5, 7, 9.5}, {8.5, 11, 15.5}, plain(Jammer)}, // 11
    {{18, 17.5, 9}, {19.5, 19, 10.5}, plain(Jammer)}, // 12
    {{20.5, 19.5, 9.5}, {21, 20.5, 10}, plain(Jammer)}, // 13
    {{21.5, 19.5, 10.5}, {23, 21, 12}, plain(Poison)}, // 14
    {{23.5, 21.5, 11}, {24, 22, 11.5}, plain(Poison)}, // 15
    {{24, 21.5, 13}, {24.5, 22, 14}, plain(Poison)}, // 16
    {{25.5, 23, 13}, {26, 23.5, 13.5}, plain(Poison)}, // 17
    {{13.5, 22, 26}, {15.5, 24, 27.5}, enchanted(Water)}, // 18
    {{16, 24.5, 27.5}, {20, 28, 30.5}, enchanted(Water)}, // 19
    {{20, 28, 30}, {24, 30.5, 32}, enchanted(Water)}, // 20
    {{31.5, 20, 18.5}, {32, 25, 23}, enchanted(Fire)}, // 21
    {{30.5, 14.5, 13}, {32, 19.5, 18}, enchanted(Fire)}, // 22
    {{19.5, 28.5, 23}, {24.5, 31, 27.5}, enchanted(Wood)}, // 23
    {{14, 25, 17.5}, {19, 29, 22.5}, enchanted(Wood)}, // 24
    {{31.5, 30.5, 20.5}, {32, 32, 25.5}, enchanted(Light)}, // 25
    {{30, 29, 16}, {32, 31, 20}, enchanted(Light)}, // 26
    {{26, 14.5, 25.5}, {29, 18, 29}, enchanted(Dark)}, // 27
    {{29, 19, 29.5}, {31.5, 25, 32}, enchanted(Dark)}, // 28
    {{31.5, 19.5, 29.5}, {32, 22, 31.5}, enchanted(Heart)}, // 29
    {{19.5, 21.5, 13}, {21, 22.5, 14.5}, plain(Water)}, // 30
    {{25, 18.5, 8}, {26.5, 21, 9.5}, plain(Fire)}, // 31
    {{19, 20, 9}, {21.5, 22.5, 10}, plain(Wood)}, // 32
    {{24.5, 22, 8}, {26.5, 24, 9.5}, plain(Light)}, // 33
    {{22, 17.5, 10.5}, {23, 19, 11.5}, plain(Dark)}, // 34
    {{25, 17.5, 11.5}, {25.5, 18, 12}, plain(Heart)}, // 35
    {{25, 18, 12}, {26, 19, 12.5}, plain(Heart)}, // 36
    {{25.5, 19, 12}, {26, 19.5, 12.5}, plain(Heart)}, // 37
    {{26, 20.5, 11.5}, {26.5, 21, 12}, plain(Heart)}, // 38
    {{22, 22.5, 12.5}, {22.5, 23, 13}, enchanted(Water)}, // 39
    {{23.5, 23.5, 13}, {24, 24, 13.5}, enchanted(Water)}, // 40
    {{22.5, 23, 14}, {23.5, 24, 14.5}, enchanted(Water)}, // 41
    {{20.5, 21.5, 9.5}, {22, 22.5, 10.5}, enchanted(Wood)}, // 42
    {{23, 23.5, 12.5}, {23.5, 24, 13}, enchanted(Wood)}, // 43
    {{22.5, 22.5, 12}, {23, 23, 12.5}, enchanted(Wood)}, // 44
    {{25.5, 23.5, 10.5}, {26, 24, 11}, enchanted(Light)}, // 45
    {{23.5, 19.5, 12.5}, {24, 20, 13}, enchanted(Dark)}, // 46
    {{25, 21, 12.5}, {26, 22, 13}, enchanted(Dark)}, // 47
    {{24, 19.5, 11}, {24.5, 20, 11.5}, enchanted(Dark)}, // 48
    {{25, 18, 11.5}, {25.5, 19, 12}, enchanted(Heart)}, // 49
};

} // namespace

// A cell of (14, 22.5, 26) lies in rows 0 and 18 and is read as a plain Water. Likewise (30.8, 15,
// 13.2) lies in rows 1 and 22 and becomes a plain Fire. The corner (30, 29, 16) shared by rows 3
// and 26 goes to row 3.
PAD7x6RuneAnalysis::PAD7x6RuneAnalysis(GameType game) : RuneAnalysis(game) { add_rows(*this, kRows); }

// Game type PAD7x6; each call builds a new instance.
std::shared_ptr<RuneAnalysis> factory_pad7x6_rune_analysis() {
    return std::make_shared<PAD7x6RuneAnalysis>(GameType::PAD7x6);
}

// Uses the same class and table as above, with game type PAD5x4. A PAD5x4 cell is classified
// exactly like a PAD7x6 cell of the same colour, and only game() differs.
std::shared_ptr<RuneAnalysis> factory_pad5x4_rune_analysis() {
    return std::make_shared<PAD7x6RuneAnalysis>(GameType::PAD5x4);
}

} // namespace qn
