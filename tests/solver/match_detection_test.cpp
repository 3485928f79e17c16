/*
 * Checks overlay_matches on small hand-written boards: which cells land in the fill grid, which
 * combos are listed, and the column and row run counts used for amelioration and row attack
 * patterns. Boards come from text rows through layout_board, and results go back to text through
 * fill_text and combos_text for comparison. Each case runs under a SettingsGuard, so changes to
 * short fire combos, boundary revolution, amelioration or attack patterns do not carry over. Tests
 * that change amelioration or an attack pattern call setup() before detecting.
 */
#include "tests/solver/solver_fixture.h"
#include "tests/support/rune_numbers.h"
#include "tweak/solver/match-detection.h"

#include <gtest/gtest.h>

namespace {

using namespace qn;
using qn::testing::combos_text;
using qn::testing::fill_text;
using qn::testing::layout_board;

using test::kFire;
using test::kWater;

// In fill, '.' marks a cell that does not dissolve. Combos are the kind's letter and group size,
// separated by spaces. Both rule flags default to off.
struct Case {
    const char* name;
    const char* board;
    const char* fill;
    const char* combos;
    bool short_fire = false;
    bool boundary_revolution = false;
};

void expect_detection(const Case& c) {
    SCOPED_TRACE(c.name);
    qn::testing::SettingsGuard guard;
    // Only fire gets short combos; every other kind still needs three.
    g_game_settings.tos.short_combo[kFire] = c.short_fire;
    g_game_settings.tos.boundary_revolution = c.boundary_revolution;
    const Overlay overlay = layout_board(c.board);
    MatchResult result;
    overlay_matches(result, overlay, true, true);
    EXPECT_EQ(fill_text(result, overlay.cols, overlay.rows), c.fill);
    EXPECT_EQ(combos_text(result), c.combos);
}

TEST(MatchDetection, RunsAndGroups) {
    // Runs that share a cell join into one group: in the L case, a row of three and a column of
    // three share (0, 0), giving R5. Runs touching only diagonally stay two combos.
    const Case cases[] = {
        {"nothing aligned", "RBRB\nBRBR\nRBRB", "....\n....\n....", ""},
        {"straight run of five", "RRRRRB\nBGBGBG", "RRRRR.\n......", "R5"},
        {"vertical run", "RB\nRG\nRB", "R.\nR.\nR.", "R3"},
        {"L sharing a cell", "RRRB\nRBGL\nRGBL", "RRR.\nR...\nR...", "R5"},
        {"T sharing a cell", "RRRB\nBRGL\nGRBL", "RRR.\n.R..\n.R..", "R5"},
        {"two runs side by side", "RRRG\nRRRB\nBGBG", "RRR.\nRRR.\n....", "R6"},
        {"runs touching diagonally", "RRRBGL\nBGLRRR", "RRR...\n...RRR", "R3 R3"},
        {"runs of two kinds, column by column", "BBBRRR\nGLGLGL", "BBBRRR\n......", "B3 R3"},
        {"unknown, question, frozen and none never dissolve", "IIIQQQ\nCCCiii", "......\n......", ""},
        {"jammer and poison do", "NNNPPP\nBGBGBG", "NNNPPP\n......", "N3 P3"},
        {"a pair without short combos", "RRBGB\nBGRRG", ".....\n.....", ""},
        {"short combo pairs of that kind", "RRBGB\nBGBRR\nBBGLG", "RR...\n...RR\n.....", "R2 R2", true},
        {"short combo joins runs and pairs", "RRGRRR\nGLBLBL", "RR.RRR\n......", "R2 R3", true},
        {"boundary revolution drops a lone pair", "RRBGB\nBGLDH", ".....\n.....", "", false, true},
        {"boundary revolution keeps touching pairs", "RRBGB\nBRRGL", "RR...\n.RR..", "R4", false, true},
        {"boundary revolution, corner of three", "RRBG\nRGLB", "RR..\nR...", "R3", false, true},
        {"boundary revolution, short combo pairs dropped too", "RRBG\nGLBD", "....\n....", "", true, true},
    };
    for (const Case& c : cases) expect_detection(c);
}

TEST(MatchDetection, TwentyCombosAreKeptAndEveryCellMarked) {
    qn::testing::SettingsGuard guard;
    // Every kind allows pairs here.
    for (bool& pair : g_game_settings.tos.short_combo) pair = true;
    // 24 groups of two, 8 per column pair; the scan is column by column.
    const Overlay overlay = layout_board("RRBBGG\nHHLLDD\nRRBBGG\nHHLLDD\nRRBBGG\nHHLLDD\nRRBBGG\nHHLLDD");
    MatchResult result;
    // The layer set here appears on every combo as @2.
    result.layer = 2;
    overlay_matches(result, overlay, true, true);
    // The list stops at twenty in scan order: eight pairs from columns 0 and 1, eight from columns
    // 2 and 3, and only four from columns 4 and 5.
    EXPECT_EQ(combos_text(result),
              "R2@2 H2@2 R2@2 H2@2 R2@2 H2@2 R2@2 H2@2 B2@2 L2@2 B2@2 L2@2 B2@2 L2@2 B2@2 L2@2 G2@2 D2@2 G2@2 D2@2");
    // The fill still marks every cell, including those of the four pairs left out of the list.
    EXPECT_EQ(fill_text(result, 6, 8), "RRBBGG\nHHLLDD\nRRBBGG\nHHLLDD\nRRBBGG\nHHLLDD\nRRBBGG\nHHLLDD");
}

TEST(MatchDetection, AGroupFillingTheWholeStorageIsOneCombo) {
    qn::testing::SettingsGuard guard;
    // With 7 columns, 56 cells make 8 rows, and all of them form one fire group.
    const Overlay overlay = layout_board(std::string(56, 'R'), 7);
    MatchResult result;
    overlay_matches(result, overlay, true, true);
    EXPECT_EQ(combos_text(result), "R56");
}

TEST(MatchDetection, AppendsToTheCombosAndRefillsTheGrid) {
    qn::testing::SettingsGuard guard;
    const Overlay overlay = layout_board("RRRB\nBGLD");
    MatchResult result;
    // A combo and a stale fill mark are planted before detection: the existing combo stays first
    // with R3 appended after it, and the fill is rebuilt, so the Dark mark at (3, 1) is gone.
    result.matches.push_back({0, RuneType::Heart, 3});
    result.fill[3][1] = static_cast<std::uint8_t>(RuneType::Dark);
    result.score = 7;
    overlay_matches(result, overlay, true, true);
    EXPECT_EQ(combos_text(result), "H3 R3");
    EXPECT_EQ(fill_text(result, 4, 2), "RRR.\n....");
    // Detection does not change the score it was given.
    EXPECT_EQ(result.score, 7);
}

TEST(MatchDetection, ColumnRunsWithAmelioration) {
    qn::testing::SettingsGuard guard;
    g_game_settings.amelioration[0] = true;
    g_game_settings.setup();
    // Column 0: fire run of 3, then water run of 5 over rows 3..7.
    const Overlay overlay = layout_board("RGH\nRLD\nRDL\nBGH\nBLD\nBDL\nBGH\nBLD");
    MatchResult result;
    overlay_matches(result, overlay, true, true);
    // Runs are stored as length minus one: fire's run of 3 gives 2, and water's run of 5 gives 4.
    // Column 1 has no amelioration, so it stays 0.
    EXPECT_EQ(result.col_run[0][kFire], 2);
    EXPECT_EQ(result.col_run[0][kWater], 4);
    EXPECT_EQ(result.col_run[1][kWater], 0);

    g_game_settings.amelioration[0] = false;
    g_game_settings.setup();
    MatchResult off;
    overlay_matches(off, overlay, true, true);
    EXPECT_EQ(off.col_run[0][kWater], 0) << "no scan without amelioration";
}

TEST(MatchDetection, RowRunsOfRowPatternColours) {
    const struct {
        const char* name;
        const char* board;
        AttackPatternType fire_pattern;
        int fire_run;
    } cases[] = {
        {"a row of six", "RRRRRR\nBGLDHB", AttackPatternType::Row6, 5},
        {"cells of other colours take no part", "RRRBRRR\nBGLDHBG", AttackPatternType::Row8, 5},
        {"fewer than six fire runes on the board", "RRRRRB\nBGLDHB", AttackPatternType::Row6, 0},
        {"not a row-pattern colour", "RRRRRR\nBGLDHB", AttackPatternType::Aligned5, 0},
    };
    // Row runs are stored as fire count minus one: six fire cells in the row give 5, and in the
    // Row8 case the B between them is skipped. Five fire runes on the board, or a pattern that is
    // not a row pattern, give 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qn::testing::SettingsGuard guard;
        g_game_settings.attack_pattern[kFire] = c.fire_pattern;
        g_game_settings.setup();
        const Overlay overlay = layout_board(c.board);
        MatchResult result;
        overlay_matches(result, overlay, true, true);
        EXPECT_EQ(result.row_run[0][kFire], c.fire_run);
    }
}

} // namespace
