/*
 * Builds the PADW classifier from a nine-row colour table without reading the screen class. It has
 * six element boxes, Jammer, Poison and the unnamed kind 13.
 */
#include "tweak/recognition/color-rune-analyses.h"

#include "tweak/recognition/color-row.h"

namespace qn {

namespace {

using namespace color_rows;
using enum RuneType;

// All rows movable.
constexpr Row kRows[] = {
    {{8.5, 16.5, 31.5}, {9, 17.5, 32}, plain(Water)}, // 0
    {{30.5, 15.5, 13}, {31.5, 16.5, 13.5}, plain(Fire)}, // 1
    {{10, 25.5, 13}, {10.5, 26.5, 13.5}, plain(Wood)}, // 2
    {{29, 28, 11}, {30, 28.5, 11.5}, plain(Light)}, // 3
    {{27, 17.5, 31.5}, {27.5, 18.5, 32}, plain(Dark)}, // 4
    {{30.5, 12, 23.5}, {31, 13, 24}, plain(Heart)}, // 5
    {{16.5, 13, 17.5}, {17.5, 14, 19}, plain(Jammer)}, // 6
    {{27, 26, 17}, {27.5, 27, 18}, plain(Poison)}, // 7
    {{22, 22, 17.5}, {22.5, 22.5, 18.5}, plain(kKind13)}, // 8
};

} // namespace

// Rows 0 and 4 use a blue bound of 32, so any blue from 31.5 up passes there. Their red ranges,
// 8.5 to 9 and 27 to 27.5, keep any cell from matching both.
PADWRuneAnalysis::PADWRuneAnalysis(GameType game) : RuneAnalysis(game) { add_rows(*this, kRows); }

std::shared_ptr<RuneAnalysis> factory_padw_rune_analysis() { return std::make_shared<PADWRuneAnalysis>(GameType::PADW); }

} // namespace qn
