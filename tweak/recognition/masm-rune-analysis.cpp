/*
 * Builds the MASM classifier from a six-row colour table, one box per rune, without reading the
 * screen class.
 */
#include "tweak/recognition/color-rune-analyses.h"

#include "tweak/recognition/color-row.h"

namespace qn {

namespace {

using namespace color_rows;
using enum RuneType;

// All rows movable.
constexpr Row kRows[] = {
    {{17.5, 27.5, 29}, {20.5, 29, 31}, plain(Water)}, // 0
    {{30, 26, 22}, {32, 28, 24}, plain(Fire)}, // 1
    {{17.5, 25, 18}, {19.5, 28.5, 20.5}, plain(Wood)}, // 2
    {{25, 20.5, 9.5}, {31, 30, 20.5}, plain(Light)}, // 3
    {{25, 21.5, 28.5}, {28.5, 26, 30}, plain(Dark)}, // 4
    {{31, 29.5, 29}, {32, 30.5, 31.5}, plain(Heart)}, // 5
};

} // namespace

// A red bound of 32 leaves red unlimited above. A cell of (31.5, 30, 30) matches only row 5, since
// row 1 needs green of at most 28.
MASMRuneAnalysis::MASMRuneAnalysis(GameType game) : RuneAnalysis(game) { add_rows(*this, kRows); }

std::shared_ptr<RuneAnalysis> factory_masm_rune_analysis() { return std::make_shared<MASMRuneAnalysis>(GameType::MASM); }

} // namespace qn
