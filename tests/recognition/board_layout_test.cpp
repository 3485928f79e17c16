/*
 * Checks the table of board layouts that board_layout returns for each game and screen class: the
 * measured entries, classes 6 and 8 derived from classes 1 and 5, the classes with no entry, and
 * that every cell's sampling area stays on its screenshot. The GameBoardInit functions are checked
 * too; they copy the entry for g_app_settings.screen_class into g_game_settings.layout. Because
 * those functions write global settings, the fixture resets both settings after each test.
 */
#include "tweak/recognition/board-layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using namespace qn;

constexpr GameType kGames[] = {GameType::TOS,    GameType::PAD,         GameType::PADW,
                               GameType::PAD7x6, GameType::PAD5x4,      GameType::SANGO,
                               GameType::SANGOPUZZLE, GameType::MASM,   GameType::KMA};

// Builds a valid GameLayout in field order: origin, board size, cell size, pinch, then columns and
// rows.
GameLayout layout(double x, double y, double width, double height, double rune_width, double rune_height,
                  double pinch, std::uint8_t cols, std::uint8_t rows) {
    return GameLayout{true, x, y, width, height, rune_width, rune_height, pinch, cols, rows};
}

class LayoutTest : public ::testing::Test {
protected:
    void TearDown() override {
        g_game_settings = GameSettings{};
        g_app_settings = AppSettings{};
    }
};

// The optional is compared exactly, so changing any figure in the table fails here; the TOS class
// 5 cells are 125.12 wide and 125.18 high.
TEST_F(LayoutTest, MeasuredEntries) {
    struct Case {
        GameType game;
        std::uint8_t screen_class;
        GameLayout expected;
    };
    const std::vector<Case> cases = {
        {GameType::TOS, 1, layout(0, 516, 640, 534, 106.8, 106.8, 10.68, 6, 5)},
        {GameType::TOS, 3, layout(42.5, 456, 682.5, 568.75, 113.9, 113.9, 11.39, 6, 5)},
        {GameType::TOS, 5, layout(0, 606, 750, 625, 125.12, 125.18, 12.512, 6, 5)}, // cells not square
        {GameType::PAD, 4, layout(2.5, 217.5, 315, 262.5, 52.5, 52.5, 15, 6, 5)},
        {GameType::PADW, 7, layout(4, 972, 1236, 1236, 206, 206, 57.7, 6, 6)},
        {GameType::PAD7x6, 2, layout(15, 436, 609, 522, 87, 87, 24, 7, 6)},
        {GameType::PAD5x4, 3, layout(69, 477, 756, 504, 126, 126, 36, 5, 4)},
        {GameType::SANGO, 3, layout(66, 462, 636, 530, 106, 106, 35, 6, 5)},
        {GameType::SANGOPUZZLE, 5, layout(6, 726, 742, 636, 106, 106, 35, 7, 5)},
        {GameType::MASM, 7, layout(36, 963, 1170, 980, 195, 195, 78.9, 6, 5)},
        {GameType::KMA, 2, layout(50, 500, 540, 450, 90, 90, 27, 6, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << game_type_to_string(c.game) << " class " << int(c.screen_class));
        EXPECT_EQ(board_layout(c.game, c.screen_class), c.expected);
    }
}

// Class 6 repeats class 1, and class 8 is class 5 scaled by 1.5 in every geometric field; cols and
// rows are not scaled.
TEST_F(LayoutTest, ZoomedAndTripleScaleClassesFollowTheirBase) {
    for (GameType game : kGames) {
        SCOPED_TRACE(game_type_to_string(game));
        EXPECT_EQ(board_layout(game, 6), board_layout(game, 1));
        const auto five = board_layout(game, 5);
        const auto eight = board_layout(game, 8);
        ASSERT_TRUE(five && eight);
        for (auto field : {&GameLayout::x, &GameLayout::y, &GameLayout::width, &GameLayout::height,
                           &GameLayout::rune_width, &GameLayout::rune_height, &GameLayout::rune_pinch}) {
            // Equality is exact, so each class 8 value must equal its class 5 value times 1.5 in
            // double arithmetic.
            EXPECT_EQ((*eight).*field, (*five).*field * 1.5);
        }
    }
    // E.g. TOS class 8 rune height 125.18 * 1.5 = 187.77, and MASM class 8 rune width 117.4 * 1.5
    // = 176.1.
    EXPECT_EQ(board_layout(GameType::TOS, 8)->rune_height, 125.18 * 1.5);
    EXPECT_EQ(board_layout(GameType::MASM, 8)->rune_width, 117.4 * 1.5);
}

TEST_F(LayoutTest, ClassesWithoutEntries) {
    for (GameType game : kGames) {
        SCOPED_TRACE(game_type_to_string(game));
        for (std::uint8_t screen_class : {0, 9, 200}) EXPECT_FALSE(board_layout(game, screen_class));
        // The range test relies on PAD through PAD5x4 being contiguous in GameType; only that
        // family has a class 4 entry.
        const bool has_class_4 = game >= GameType::PAD && game <= GameType::PAD5x4;
        EXPECT_EQ(board_layout(game, 4).has_value(), has_class_4);
    }
    EXPECT_FALSE(board_layout(GameType::NoGame, 1));
    EXPECT_FALSE(board_layout(static_cast<GameType>(10), 1));
}

// Every cell's sampling area, the 8-row board's extra rows included, lies
// on the screenshot of its class.
TEST_F(LayoutTest, CellsLieOnTheScreenshot) {
    for (GameType game : kGames) {
        for (std::uint8_t screen_class = 1; screen_class <= 8; ++screen_class) {
            const auto found = board_layout(game, screen_class);
            if (!found) continue;
            SCOPED_TRACE(::testing::Message() << game_type_to_string(game) << " class " << int(screen_class));
            const cv::Size screen = *screenshot_size(screen_class);
            // The TOS 8-row board reaches three rows above y, so its top is y - 3 * rune_height,
            // e.g. 516 - 320.4 = 195.6 for class 1.
            const double top = game == GameType::TOS ? found->y - 3 * found->rune_height : found->y;
            const double p = found->rune_pinch;
            // The sampling area is the cell inset by the pinch on each side, so only the inset
            // edges must stay on screen, e.g. TOS class 1: 0 + 10.68 on the left.
            EXPECT_GE(found->x + p, 0);
            EXPECT_GE(top + p, 0);
            EXPECT_LE(found->x + found->cols * found->rune_width - p, screen.width);
            EXPECT_LE(found->y + found->rows * found->rune_height - p, screen.height);
        }
    }
}

TEST_F(LayoutTest, InitStoresTheEntryOfTheCurrentClass) {
    g_app_settings.screen_class = 7;
    // The entry is chosen by the screen class set just before the call.
    GameBoardInitPAD7x6();
    EXPECT_EQ(g_game_settings.layout, board_layout(GameType::PAD7x6, 7));
    EXPECT_EQ(g_game_settings.game_type, GameType::NoGame); // the type is the caller's
}

TEST_F(LayoutTest, InitWithoutAnEntryStoresOnlyTheGridSize) {
    g_app_settings.screen_class = 1;
    GameBoardInitPAD7x6();
    // The PAD7x6 class 1 layout is the starting point; TOS init at class 0 or 4, which have no
    // entry, keeps that geometry and overwrites only the grid size with 6 by 5.
    const GameLayout before = g_game_settings.layout;
    for (std::uint8_t screen_class : {0, 4}) {
        g_app_settings.screen_class = screen_class;
        GameBoardInitTOS();
        GameLayout expected = before;
        expected.cols = 6;
        expected.rows = 5;
        EXPECT_EQ(g_game_settings.layout, expected);
    }
}

TEST_F(LayoutTest, FreshLayoutStaysInvalidWithoutAnEntry) {
    g_app_settings.screen_class = 4;
    GameBoardInitSANGOPUZZLE();
    // From default settings the layout stays invalid with zero cell size; only the 7 by 5 grid is
    // set.
    EXPECT_FALSE(g_game_settings.layout.valid);
    EXPECT_EQ(g_game_settings.layout.cols, 7);
    EXPECT_EQ(g_game_settings.layout.rows, 5);
    EXPECT_EQ(g_game_settings.layout.rune_width, 0);
}

} // namespace
