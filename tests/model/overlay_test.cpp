/*
 * Tests Overlay: the statistics that count colours and estimate the largest combo, equality that
 * ignores priority, additions and counts, cell edits, copying a 6 by 5 board into a 6 by 8 one,
 * and localised messages. It also tests the checks that tell a game board apart from obstacles,
 * message dialogs, light-washed screens, question boards, and Boundary Breaking or Dragonary Craft
 * boards. Most checks run under BoardKind, which selects TOS and a decode tolerance of 5, while
 * SettingsGuard restores the globals afterwards.
 */
#include "tests/model/board_fixture.h"
#include "qn/fundamental/debug.h"
#include "qn/platform/virtual/environment.h"
#include "tests/support/rune_numbers.h"
#include "tweak/model/overlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace qn;
using qn::testing::board;

using test::kFire;

// Sets the addition of the cells at the given positions.
Overlay with_addition(Overlay overlay, RuneAdditionType addition, std::initializer_list<Cursor> cells) {
    // Cells are reached by Cursor through rune(). The overlay is taken by value, so the caller's
    // board is left alone and the changed copy is returned.
    for (const Cursor& cell : cells) overlay.rune(cell).addition_type = addition;
    return overlay;
}

Overlay all_additions(Overlay overlay, RuneAdditionType addition) {
    for (auto& column : overlay.runes) {
        for (Rune& rune : column) rune.addition_type = addition;
    }
    return overlay;
}

TEST(OverlayStatistics, CountsKindsAndEstimatesCombos) {
    qn::testing::SettingsGuard guard;
    const struct {
        const char* name;
        std::string board;
        bool short_fire, big;
        int max_combo;
    } cases[] = {
        {"six colours of five", "HBRGLDHBRGLDHBRGLDHBRGLDHBRGLD", false, false, 6},
        {"fifteen of one colour", std::string(15, 'R') + std::string(15, 'i'), false, false, 5},
        {"twenty-seven of one colour", std::string(27, 'R') + "iii", false, false, 1},
        {"thirty of one colour stays at one", std::string(30, 'R'), false, false, 1},
        {"big board lifts the cap", std::string(27, 'R') + std::string(21, 'i'), false, true, 7},
        {"short combo, 24 fire", std::string(24, 'R') + std::string(24, 'i'), true, true, 12},
        {"short combo, 26 fire", std::string(26, 'R') + std::string(22, 'i'), true, true, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Short combo for fire is switched per case, the big flag goes to statistics, and the
        // expected cap for each case comes from the table.
        g_game_settings.tos.short_combo[kFire] = c.short_fire;
        Overlay overlay = board(c.board);
        overlay.statistics(c.big);
        EXPECT_EQ(overlay.max_combo, c.max_combo);
        // statistics leaves unstatistics true, and reset, further down, sets it false.
        EXPECT_TRUE(overlay.unstatistics);
    }
    const Overlay overlay = board("RRB\nIii");
    EXPECT_EQ(overlay.color_nums[kFire], 2);
    EXPECT_EQ(overlay.color_nums[0], 3);
}

TEST(Overlay, EqualityIgnoresPriorityAdditionAndCounts) {
    const Overlay a = board("RB\nHi");
    Overlay b = a;
    b.runes[0][0].priority = PriorityType::Priority;
    b.runes[1][1].addition_type = RuneAdditionType::Freeze;
    b.color_nums[kFire] = 9;
    b.max_combo = 7;
    // Priority, addition and the counts all differ, yet the boards compare equal; a change in
    // movability does not.
    EXPECT_EQ(a, b);
    b.runes[0][0].movable = false;
    EXPECT_NE(a, b);
    // Boards of different sizes differ.
    EXPECT_NE(board("RB\nHi"), board("RBH\niRR"));
}

TEST(Overlay, CellEditsKeepTheOtherFields) {
    Overlay overlay = board("Rb\nHi");
    overlay.runes[0][0].enchanted = true;
    overlay.remove_focuse_runestones();
    EXPECT_EQ(overlay, board("Ib\nHi"));
    overlay.set_invalid_runestones_for_movable();
    // Only the unknown cell changes: lower-case i becomes a movable I, while the fixed b stays
    // fixed.
    EXPECT_EQ(overlay, board("Ib\nHI"));

    overlay.max_combo = 4;
    overlay.reset();
    // reset makes every cell unknown but keeps each cell's movability, so b turns into i.
    EXPECT_EQ(overlay, board("Ii\nII"));
    EXPECT_FALSE(overlay.unstatistics);
    // max_combo survives reset, while the colour counts are cleared.
    EXPECT_EQ(overlay.max_combo, 4);
    EXPECT_EQ(overlay.color_nums[0], 0);
}

TEST(Overlay, CopyFromNormalFillsTheLowerRowsOfAnExtendedBoard) {
    const Overlay normal = board("LHRGGBGDLBGRLGDHBDDBGHHRDHLDDB");
    Overlay extended = board(std::string(48, 'q'));
    extended.copy_from_normal(normal);
    // The 30 letters fill the last five rows of the 6 by 8 board, and its first 18 cells, three
    // rows, keep q.
    EXPECT_EQ(board_text::to_line(extended), std::string(18, 'q') + "LHRGGBGDLBGRLGDHBDDBGHHRDHLDDB");
    Overlay untouched = board(std::string(48, 'q'));
    untouched.copy_from_normal(board(std::string(24, 'R'), 6));
    // A 6 by 4 source leaves the extended board untouched.
    EXPECT_EQ(untouched, board(std::string(48, 'q')));
}

TEST(Overlay, MessageNamesRunesByLetterOrCharacter) {
    qn::testing::SettingsGuard guard;
    const Overlay overlay = board("Rb\nHi");
    EXPECT_EQ(overlay.message(), "\nR b \nH i \n");
    g_game_settings.preferences.language = LanguageType::TraditionalChinese;
    // With Traditional Chinese chosen, the message names each rune by a character instead of its
    // letter.
    EXPECT_EQ(overlay.message(), "\n火 水 \n心 無 \n");
}

// Board tests on a 6 x 5 TOS board unless a case says otherwise.
class BoardKind : public ::testing::Test {
protected:
    void SetUp() override {
        g_game_settings.game_type = GameType::TOS;
        g_game_settings.preferences.decode_tolerance = 5;
    }
    qn::testing::SettingsGuard guard;
};

TEST_F(BoardKind, ValidWithinTheToleranceOfUnknownCells) {
    const Overlay three_unknown = board("iiiBRGLDHBRGLDHBRGLDHBRGLDHBRG");
    // A freeze rune lowers the number of unknown cells allowed below three. A monochrome rune
    // spoils a board of normal runes, but a board that is all monochrome, even with one freeze, is
    // valid. A monochrome mark on an unknown cell does not make the board invalid.
    const struct {
        const char* name;
        Overlay overlay;
        int tolerance;
        bool valid;
    } cases[] = {
        {"three unknown, tolerance 5", three_unknown, 5, true},
        {"three unknown, tolerance 2", three_unknown, 2, false},
        {"a freeze rune allows two unknown", with_addition(three_unknown, RuneAdditionType::Freeze, {{4, 4}}), 5,
         false},
        {"a monochrome rune among normal ones",
         with_addition(board("HBRGLDHBRGLDHBRGLDHBRGLDHBRGLD"), RuneAdditionType::Monochrome, {{0, 0}}), 5, false},
        {"all monochrome", all_additions(board("HBRGLDHBRGLDHBRGLDHBRGLDHBRGLD"), RuneAdditionType::Monochrome), 5,
         true},
        {"monochrome and freeze mix",
         with_addition(all_additions(board("HBRGLDHBRGLDHBRGLDHBRGLDHBRGLD"), RuneAdditionType::Monochrome),
                       RuneAdditionType::Freeze, {{1, 1}}),
         5, true},
        {"an unknown monochrome cell does not count",
         with_addition(board("iBRGLDHBRGLDHBRGLDHBRGLDHBRGLD"), RuneAdditionType::Monochrome, {{0, 0}}), 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.overlay.valid(static_cast<std::uint8_t>(c.tolerance)), c.valid);
    }
    g_game_settings.preferences.decode_tolerance = 2;
    // on_game_board takes its tolerance from the settings, now 2, so three unknown cells fail.
    EXPECT_FALSE(three_unknown.on_game_board());
}

// Light runes that are all monochrome, on a 6 x 5 board.
Overlay monochrome_lights(int lights) {
    // The first cells, in row order, are L and the rest are R, and only the L cells get the
    // monochrome mark.
    Overlay overlay = board(std::string(lights, 'L') + std::string(30 - lights, 'R'));
    for (auto& column : overlay.runes) {
        for (Rune& rune : column) {
            if (rune.type == RuneType::Light) rune.addition_type = RuneAdditionType::Monochrome;
        }
    }
    return overlay;
}

TEST_F(BoardKind, AScreenWashedInLightIsNoGameBoard) {
    const Overlay lit21 = monochrome_lights(21);
    // 21 monochrome lights mark a light-washed screen, which is neither valid nor Boundary
    // Breaking. With 20 lights, or with a 22nd monochrome cell that is not a light, the screen is
    // not light-washed.
    EXPECT_TRUE(lit21.except_game_board());
    EXPECT_FALSE(lit21.valid(10));
    EXPECT_FALSE(lit21.on_boundary_breaking_borad());
    EXPECT_FALSE(monochrome_lights(20).except_game_board());
    Overlay one_more_monochrome = lit21;
    one_more_monochrome.runes[5][4].addition_type = RuneAdditionType::Monochrome;
    EXPECT_FALSE(one_more_monochrome.except_game_board());
}

TEST_F(BoardKind, ObstacleBoardsHideOneEdgeRowOrColumn) {
    g_game_settings.preferences.decode_tolerance = 2;
    g_game_settings.auto_skip_obstacle = true;
    const std::string full = "HBRGLDHBRGLDHBRGLDHBRGLDHBRGLD";
    const Overlay bottom_row = board(full.substr(0, 24) + "IIIIII");
    const Overlay top_row = board("IIIIII" + full.substr(6));
    const Overlay first_column = board("IBRGLDIBRGLDIBRGLDIBRGLDIBRGLD");
    const Overlay last_column = board("HBRGLIHBRGLIHBRGLIHBRGLIHBRGLI");
    const Overlay scattered = board(full.substr(0, 18) + "IIIGLDHBRIII");
    const struct {
        const char* name;
        Overlay overlay;
        bool tos, skip, obstacle;
    } cases[] = {
        {"bottom row", bottom_row, true, true, true},
        {"top row", top_row, true, true, true},
        {"first column", first_column, true, true, true},
        {"last column", last_column, true, true, true},
        {"scattered over two rows", scattered, true, true, false},
        {"a freeze rune anywhere", with_addition(bottom_row, RuneAdditionType::Freeze, {{2, 2}}), true, true, false},
        {"switch off", bottom_row, true, false, false},
        {"not TOS", bottom_row, false, true, false},
        {"a plain game board", board(full), false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_game_settings.game_type = c.tos ? GameType::TOS : GameType::PAD;
        g_game_settings.auto_skip_obstacle = c.skip;
        // The last case is a full board, which gives true even under PAD with the switch off.
        EXPECT_EQ(c.overlay.on_obstacle_game_board(), c.obstacle);
    }
}

TEST_F(BoardKind, MessageDialogCoversTheLowerRows) {
    // Six unknown cells in total: three at the start of row 2 and three in the middle of row 3,
    // counting rows from 0.
    EXPECT_TRUE(board("HBRGLDHBRGLDIIIGLDHBIIIDHBRGLD").on_message_dialog());
    EXPECT_FALSE(board("HBRGLDHBRGLIIIIGLDHBIIDHBRGLDD").on_message_dialog()) << "unknown cell in row 1";
    EXPECT_FALSE(board("HBRGLDHBRGLDIIIGLDHBRIIDHBRGLD").on_message_dialog()) << "only five unknown";
    EXPECT_FALSE(with_addition(board("HBRGLDHBRGLDIIIGLDHBIIIDHBRGLD"), RuneAdditionType::Monochrome, {{0, 0}})
                     .on_message_dialog());
    g_game_settings.game_type = GameType::PAD;
    EXPECT_FALSE(board("HBRGLDHBRGLDIIIGLDHBIIIDHBRGLD").on_message_dialog());
}

TEST_F(BoardKind, AllQuestionBoard) {
    EXPECT_TRUE(board(std::string(30, 'Q')).on_all_question_board());
    EXPECT_TRUE(board(std::string(30, 'q')).on_all_question_board());
    EXPECT_FALSE(board(std::string(29, 'Q') + "R").on_all_question_board());
    // An empty 0 by 0 overlay also counts as all question.
    EXPECT_TRUE(Overlay(0, 0).on_all_question_board());
}

TEST_F(BoardKind, BoundaryBreakingAndDragonaryCraftBoards) {
    const std::string lower = "HBRGLDHBRGLDHBRGLDHBRGLDHBRGLD";
    // Two unknown cells in the top row keep the corner rule of Dragonary Craft out.
    const std::string top = "IIRGLD" + std::string(12, 'H');
    // These boards are 6 by 8: the top string fills three rows and the lower 30 letters fill five.
    // Up to eight unknown cells below pass but nine fail. With a freeze mark, four pass and five
    // fail, and a monochrome rune among normal ones fails both checks.
    const struct {
        const char* name;
        Overlay overlay;
        bool boundary, dragonary;
    } cases[] = {
        {"corners known, one unknown on top", board("IBRGLD" + std::string(12, 'H') + lower), true, true},
        {"two unknown on top", board(top + lower), true, true},
        {"seven unknown above", board("IIIIIII" + std::string(11, 'H') + lower), false, false},
        {"nine unknown below", board(top + "IIIIIIIII" + lower.substr(9)), false, false},
        {"eight unknown below", board(top + "IIIIIIII" + lower.substr(8)), true, true},
        {"a bottom corner unknown", board(top + lower.substr(0, 24) + "IBRGLD"), true, true},
        {"freeze with five unknown below",
         with_addition(board(top + "IIIII" + lower.substr(5)), RuneAdditionType::Freeze, {{5, 7}}), false, false},
        {"freeze with four unknown below",
         with_addition(board(top + "IIII" + lower.substr(4)), RuneAdditionType::Freeze, {{5, 7}}), true, true},
        {"monochrome among normal runes", with_addition(board(top + lower), RuneAdditionType::Monochrome, {{5, 7}}),
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.overlay.on_boundary_breaking_borad(), c.boundary);
        EXPECT_EQ(c.overlay.on_dragonary_craft_borad(), c.dragonary);
    }
    // This 6 by 5 board is not taken for Dragonary Craft, and under PAD the corner board is not
    // either.
    EXPECT_FALSE(board(lower).on_dragonary_craft_borad()) << "6 x 5";
    g_game_settings.game_type = GameType::PAD;
    EXPECT_FALSE(board("IBRGLD" + std::string(12, 'H') + lower).on_dragonary_craft_borad());
}

TEST_F(BoardKind, DragonaryCraftByItsCornersLogsOnce) {
    platform::simulated::Environment env;
    fundamental::Debug::instance().set_enable(true);
    const bool by_corners = board("IBRGLD" + std::string(12, 'H') + std::string(30, 'G')).on_dragonary_craft_borad();
    fundamental::Debug::instance().set_enable(false);
    EXPECT_TRUE(by_corners);
    // Detection by the corners writes exactly one line, which names the check.
    ASSERT_EQ(env.log.lines().size(), 1u);
    EXPECT_NE(env.log.lines()[0].find("overlay_is_dragonary_craft_borad_for_analysis ok"), std::string::npos);
}

} // namespace
