/*
 * Tests that BlockTrait copies share pixel buffers but not colours, and that a GameBoard takes its
 * size from the layout settings. It also checks how PuzzleFrame finds the cells inside its edges,
 * and when GameBoard::algorithm_solved sees the goal of the bottom-row and puzzle-frame
 * strategies. SettingsGuard puts back the global settings each test changes.
 */
#include "tests/model/board_fixture.h"
#include "tweak/model/block-trait.h"
#include "tweak/model/game-board.h"
#include "tweak/model/match-result.h"
#include "tweak/model/puzzle-frame.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace {

using namespace qn;
using qn::testing::board;

TEST(BlockTrait, CopiesShareThePixelsButNotTheColour) {
    BlockTrait trait;
    EXPECT_EQ(trait.color(), RGB());
    EXPECT_TRUE(trait.mat().empty());
    trait.color() = RGB(1.0, 2.0, 3.0);
    trait.mat() = cv::Mat(2, 2, CV_8UC1, cv::Scalar(7));

    BlockTrait copy = trait;
    copy.color().r = 9;
    copy.mat().at<std::uint8_t>(0, 0) = 42;
    EXPECT_EQ(trait.color().r, 1.0);
    // Copying a cv::Mat shares its data, so the pixel write shows in the original while the colour
    // change does not.
    EXPECT_EQ(trait.mat().at<std::uint8_t>(0, 0), 42) << "one pixel buffer";

    BlockTrait assigned;
    assigned = trait;
    EXPECT_EQ(assigned.color(), trait.color());
    EXPECT_EQ(assigned.mat().data, trait.mat().data);
    EXPECT_EQ(assigned.msg(), trait.color().msg());
}

TEST(GameBoard, SizedByTheLayoutAndCopiedWithSharedPixels) {
    qn::testing::SettingsGuard guard;
    g_game_settings.layout.cols = 6;
    g_game_settings.layout.rows = 8;
    GameBoard board_8_rows;
    EXPECT_EQ(board_8_rows.overlay.cols, 6);
    EXPECT_EQ(board_8_rows.puzzle.rows, 8);
    // Eight rows turn the addition-3-row mode on, and the five rows set below leave it off.
    EXPECT_TRUE(board_8_rows.is_addition_3_row_mode());

    board_8_rows.block_traits[6][7].mat() = cv::Mat(1, 1, CV_8UC3);
    const GameBoard copy = board_8_rows;
    EXPECT_EQ(copy.block_traits[6][7].mat().data, board_8_rows.block_traits[6][7].mat().data);

    g_game_settings.layout.rows = 5;
    EXPECT_FALSE(GameBoard().is_addition_3_row_mode());
}

// Edge marks in the text form: 'E' marks an edge, anything else none.
PuzzleFrame frame_of(std::initializer_list<const char*> rows) {
    // Width comes from the first row's length and height from the row count, and edges are indexed
    // x first.
    PuzzleFrame frame(static_cast<std::uint8_t>(std::string(*rows.begin()).size()),
                      static_cast<std::uint8_t>(rows.size()));
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; row[x] != 0; ++x) frame.edge[x][y] = row[x] == 'E';
        ++y;
    }
    frame.statistics();
    return frame;
}

TEST(PuzzleFrame, EdgesToggleInsideGoingDownEachColumn) {
    const PuzzleFrame frame = frame_of({
        "......",
        ".EE...",
        "......",
        ".EE...",
        "..E...",
    });
    // Five E marks: two in row 1, two in row 3 and one in row 4.
    EXPECT_EQ(frame.num, 5);
    EXPECT_TRUE(frame.exist());
    // Going down column 1, the edge in row 1 turns inside on and the edge in row 3 turns it off,
    // so rows 1 and 2 are enabled. Column 2 turns inside on again at row 4.
    EXPECT_TRUE(frame.enable[1][1]);
    EXPECT_TRUE(frame.enable[1][2]);
    EXPECT_FALSE(frame.enable[1][3]) << "the lower edge lies on the first cell below";
    EXPECT_TRUE(frame.enable[2][4]);

    PuzzleFrame small = frame_of({"E.", "..", "E."});
    EXPECT_EQ(small.num, 2);
    EXPECT_FALSE(small.exist());
    // reset clears the count, the edges and the enabled cells but keeps the size.
    small.reset();
    EXPECT_EQ(small.num, 0);
    EXPECT_FALSE(small.edge[0][0]);
    EXPECT_FALSE(small.enable[0][1]);
    EXPECT_EQ(small.cols, 2);
}

class AlgorithmSolved : public ::testing::Test {
protected:
    void SetUp() override { g_game_settings.game_type = GameType::TOS; }

    // A result whose fill dissolves the given cells of the bottom row of a 6 x 5 board.
    static MatchResult bottom_row(int dissolving, std::uint8_t layer) {
        MatchResult result;
        result.layer = layer;
        // Row 4 is the bottom row of the 5-row board.
        for (int x = 0; x < dissolving; ++x) result.fill[x][4] = static_cast<std::uint8_t>(RuneType::Fire);
        return result;
    }
    qn::testing::SettingsGuard guard;
    GameBoard game_board;
};

TEST_F(AlgorithmSolved, BottomRowGoalIsTheWholeBottomRowInTheFirstLayer) {
    g_game_settings.algorithm_strategy = AlgorithmStrategyType::BottomRow;
    const Overlay overlay = board(std::string(30, 'R'));
    // The goal is met only when all six bottom cells are filled in layer 0; five cells, or layer
    // 1, do not meet it.
    EXPECT_TRUE(game_board.algorithm_solved(overlay, bottom_row(6, 0)));
    EXPECT_FALSE(game_board.algorithm_solved(overlay, bottom_row(5, 0)));
    EXPECT_FALSE(game_board.algorithm_solved(overlay, bottom_row(6, 1)));
    g_game_settings.game_type = GameType::PAD;
    EXPECT_TRUE(game_board.algorithm_solved(overlay, bottom_row(0, 1))) << "only TOS has goals";
}

TEST_F(AlgorithmSolved, PuzzleFrameGoalIsOneKindInsideTheFrame) {
    g_game_settings.algorithm_strategy = AlgorithmStrategyType::PuzzleFrame;
    game_board.puzzle = frame_of({"......", ".EE...", "......", ".EE...", "......"});
    const MatchResult any;
    // The frame encloses the 2 by 2 block at columns 1 and 2, rows 1 and 2. All R there meets the
    // goal, and one G breaks it.
    EXPECT_TRUE(game_board.algorithm_solved(board("BBBBBB\nBRRBBB\nBRRBBB\nBBBBBB\nBBBBBB"), any));
    EXPECT_FALSE(game_board.algorithm_solved(board("BBBBBB\nBRRBBB\nBRGBBB\nBBBBBB\nBBBBBB"), any));
    game_board.puzzle = frame_of({"......", ".E....", "......", ".E....", "......"});
    EXPECT_TRUE(game_board.algorithm_solved(board("BBBBBB\nBRRBBB\nBGRBBB\nBBBBBB\nBBBBBB"), any))
        << "no frame, no goal";
    g_game_settings.algorithm_strategy = AlgorithmStrategyType::Normal;
    // Under Normal the same mixed board counts as solved.
    EXPECT_TRUE(game_board.algorithm_solved(board("BBBBBB\nBRRBBB\nBGRBBB\nBBBBBB\nBBBBBB"), any));
}

} // namespace
