/*
 * Builds the KMA classifier from one colour table that is the same on every screen class. Its
 * boxes for movable runes, fixed runes and several Question colours are tried in order.
 */
#include "tweak/recognition/color-rune-analyses.h"

#include "tweak/recognition/color-row.h"

namespace qn {

namespace {

using namespace color_rows;
using enum RuneType;

// Rows 5 to 7 are fixed runes; row 6 lies inside row 4, which wins.
constexpr Row kRows[] = {
    {{6, 13, 17}, {7.8, 14.8, 19.5}, plain(Water)}, // 0
    {{14, 1.5, 1.5}, {16.8, 3, 2.5}, plain(Fire)}, // 1
    {{8, 12, 5}, {11.4, 13, 7}, plain(Wood)}, // 2
    {{17, 17, 17.5}, {19, 19, 19}, plain(Light)}, // 3
    {{8.5, 4, 10.5}, {9.5, 5, 12}, plain(Dark)}, // 4
    {{9, 11.8, 5.3}, {9.2, 11.9, 5.4}, fixed(Wood)}, // 5
    {{9, 4.5, 11}, {9.5, 5, 11.5}, fixed(Dark)}, // 6
    {{17.5, 17, 17}, {18, 17.5, 17.5}, fixed(Light)}, // 7
    {{23.6, 9.3, 7.8}, {23.7, 9.6, 8.2}, plain(Question)}, // 8
    {{6.5, 10.5, 6.5}, {7.6, 11.8, 7.6}, plain(Question)}, // 9
    {{11.6, 5.1, 19.3}, {15.5, 9, 22.6}, plain(Question)}, // 10
    {{1, 3, 6}, {2, 3.5, 6.5}, plain(Question)}, // 11
    {{27, 20.5, 1}, {27.5, 21, 1.5}, plain(Question)}, // 12
    {{23.6, 19.1, 10.6}, {23.7, 19.2, 10.7}, plain(Question)}, // 13
    {{12.3, 12.4, 12.5}, {17.4, 17.4, 17.4}, plain(Question)}, // 14
};

} // namespace

// Row 7's lower blue bound of 17.5 equals row 3's, so a cell of (17.7, 17.2, 17.5) is read as a
// movable Light by row 3 and never reaches row 7.
KMARuneAnalysis::KMARuneAnalysis(GameType game) : RuneAnalysis(game) { add_rows(*this, kRows); }

std::shared_ptr<RuneAnalysis> factory_kma_rune_analysis() { return std::make_shared<KMARuneAnalysis>(GameType::KMA); }

} // namespace qn
