/*
 * Sets up rune reading for the SANGOPUZZLE game from colour rows alone: each row gives a low and a
 * high channel triple and the rune a cell in that range is read as. Rows 11 to 17 repeat the plain
 * runes with values about half those of rows 0 to 5, and add Poison.
 */
#include "tweak/recognition/color-rune-analyses.h"

#include "tweak/recognition/color-row.h"

namespace qn {

namespace {

using namespace color_rows;
using enum RuneType;

// All rows movable.
constexpr Row kRows[] = {
    {{10.5, 17.5, 24}, {12, 19, 26}, plain(Water)}, // 0
    {{23.5, 7, 6.5}, {25.5, 8.5, 8}, plain(Fire)}, // 1
    {{7, 22.5, 15.5}, {9, 24.5, 17.5}, plain(Wood)}, // 2
    {{18, 18, 18}, {21.5, 21.5, 22}, plain(Light)}, // 3
    {{16.5, 8, 19.5}, {21.5, 12.5, 25}, plain(Dark)}, // 4
    {{31, 24.5, 22}, {32, 25.5, 24}, plain(Heart)}, // 5
    {{19, 29, 30.5}, {20.5, 30.5, 31.5}, enchanted(Water)}, // 6
    {{31, 15, 13}, {32, 17, 15}, enchanted(Fire)}, // 7
    {{14, 30, 26.5}, {17, 31, 28.5}, enchanted(Wood)}, // 8
    {{28, 28, 27.5}, {31, 31, 31}, enchanted(Light)}, // 9
    {{25.5, 15, 29}, {29, 24.5, 31}, enchanted(Dark)}, // 10
    {{5, 8.5, 11.5}, {6, 9.5, 13}, plain(Water)}, // 11
    {{11.5, 3.5, 3}, {12.5, 4, 4}, plain(Fire)}, // 12
    {{3, 11, 7.5}, {4.5, 12.5, 8.5}, plain(Wood)}, // 13
    {{9, 9, 9}, {11, 11, 11}, plain(Light)}, // 14
    {{8, 4, 10}, {10.5, 6, 12.5}, plain(Dark)}, // 15
    {{15, 12, 10.5}, {16.5, 13, 12.5}, plain(Heart)}, // 16
    {{6, 5, 5}, {8.5, 8.5, 8.5}, plain(Poison)}, // 17
};

} // namespace

// Registers kRows through add_rows in table order; this game loads no templates and no archive.
SANGOPUZZLERuneAnalysis::SANGOPUZZLERuneAnalysis(GameType game) : RuneAnalysis(game) { add_rows(*this, kRows); }

// Each call builds a new shared analysis, fixed to GameType::SANGOPUZZLE whatever the settings
// say.
std::shared_ptr<RuneAnalysis> factory_sangopuzzle_rune_analysis() { return std::make_shared<SANGOPUZZLERuneAnalysis>(GameType::SANGOPUZZLE); }

} // namespace qn
