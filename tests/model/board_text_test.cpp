/*
 * Tests the board text parser and printers. The one-line form takes its size from its length or
 * from a given column count, and the multi-line form allows optional spaces. Upper case marks
 * movable runes, and errors name the place and leave the target overlay as it was.
 */
#include "tests/model/board_fixture.h"
#include "tweak/model/board-text.h"

#include <gtest/gtest.h>

namespace {

using namespace qn;
using qn::testing::board;

TEST(BoardText, OneLineFormInfersTheSizeFromTheLength) {
    // The accepted lengths map to fixed sizes: 20 gives 5 by 4, 30 gives 6 by 5, 42 gives 7 by 6,
    // and 48 gives 6 by 8.
    const struct {
        std::string line;
        int cols, rows;
    } cases[] = {
        {std::string(20, 'R'), 5, 4},
        {"LHRGGBGDLBGRLGDHBDDBGHHRDHLDDB", 6, 5},
        {std::string(42, 'g'), 7, 6},
        {std::string(48, 'D'), 6, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Overlay overlay = board(c.line);
        EXPECT_EQ(overlay.cols, c.cols);
        EXPECT_EQ(overlay.rows, c.rows);
        EXPECT_EQ(board_text::to_line(overlay), c.line);
    }
}

TEST(BoardText, ReadsCellsRowByRowWithCaseForMovable) {
    const Overlay overlay = board("LHRGGBGDLBGRLGDHBDDBGHHRDHLDDb");
    // Runes are indexed column first: runes[1][0] is the second letter, and runes[0][1] is the
    // seventh, which starts the second row.
    EXPECT_EQ(overlay.runes[0][0].type, RuneType::Light);
    EXPECT_EQ(overlay.runes[1][0].type, RuneType::Heart);
    EXPECT_EQ(overlay.runes[0][1].type, RuneType::Wood);
    EXPECT_TRUE(overlay.runes[0][0].movable);
    EXPECT_EQ(overlay.runes[5][4].type, RuneType::Water);
    EXPECT_FALSE(overlay.runes[5][4].movable);
    EXPECT_EQ(overlay.runes[5][4].priority, PriorityType::Normal);
    // Counting the D letters in the line gives 7.
    EXPECT_EQ(overlay.color_nums[static_cast<int>(RuneType::Dark)], 7) << "statistics ran";
}

TEST(BoardText, MultiLineFormRoundTripsThroughMessage) {
    const Overlay overlay = board(R"(
        R b Q c
        H i N p
        G L D l
    )");
    EXPECT_EQ(overlay.cols, 4);
    EXPECT_EQ(overlay.rows, 3);
    const std::string text = board_text::to_text(overlay);
    // Each cell prints with a trailing space, and each row sits on its own line after a leading
    // newline.
    EXPECT_EQ(text, "\nR b Q c \nH i N p \nG L D l \n");
    EXPECT_EQ(text, overlay.message());
    EXPECT_EQ(board(text), overlay);
    EXPECT_EQ(board("Rb\nHi"), board("R b\nH i")) << "spaces are optional";
}

TEST(BoardText, ColumnCountGivenForTheOneLineForm) {
    const Overlay overlay = board("RRRBBB", 3);
    EXPECT_EQ(overlay.cols, 3);
    EXPECT_EQ(overlay.rows, 2);
}

TEST(BoardText, BadInputNamesThePlaceAndChangesNothing) {
    // Places count from 1. For example, letter 26 of a 6-column line sits in row 5, column 2,
    // since 25 / 6 is 4 and 25 % 6 is 1.
    const struct {
        std::string text;
        std::uint8_t cols;
        std::string error;
    } cases[] = {
        {"", 0, "empty board text"},
        {"RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR", 0, "cannot tell the board size from 31 letters: expected 20, 30, 42 or 48, or a column count"},
        {"RRRRRRR", 3, "7 letters do not fill rows of 3 columns"},
        {"RRRRRRRRRRRRRRRRRRRRRRRRRXRRRR", 0, "unknown rune letter 'X' at row 5, column 2 (letter 26)"},
        {"R B G\nR B\nR B G", 0, "row 2 has 2 cells, row 1 has 3"},
        {"R B G\nR B G\nR 7 G", 0, "unknown rune letter '7' at row 3, column 2"},
        {"R\n\nR", 0, "row 2 has 0 cells, row 1 has 1"},
        {"RRRRRRRR\nRRRRRRRR", 0, "a board of 8 columns and 2 rows: at most 7 columns and 8 rows"},
        {"R\nR\nR\nR\nR\nR\nR\nR\nR", 0, "a board of 1 columns and 9 rows: at most 7 columns and 8 rows"},
        {"\xE7\x81\xAB", 3, "unknown rune letter 0xE7 at row 1, column 1 (letter 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A 2 by 2 board that each failing parse must leave unchanged.
        Overlay overlay = board("RB\nHi");
        const Overlay before = overlay;
        std::string error;
        EXPECT_FALSE(board_text::parse(c.text, overlay, error, c.cols));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(overlay, before);
    }
}

} // namespace
