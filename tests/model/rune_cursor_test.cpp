/*
 * Checks rune equality and kind range, then cursor moves, bounds checks and conversions between
 * board cells and screen points. Cursor coordinates are bytes, so a step off the top or left edge
 * wraps to 255 and is then rejected by valid(). The screen tests share a fixture that sets a
 * scale-2 screen class and a pixel layout in the global settings. Each expected point is that
 * layout's cell centre divided by the scale.
 */
#include "tests/model/board_fixture.h"
#include "tweak/model/cursor.h"
#include "tweak/model/rune.h"
#include "tweak/model/settings.h"

#include <gtest/gtest.h>

namespace {

using namespace qn;
using D = DirectionType;

// Equality compares only the rune kind and the movable flag, so a copy that differs in priority,
// addition type or enchantment still compares equal.
TEST(Rune, EqualityLooksAtKindAndMovableOnly) {
    const Rune fire(RuneType::Fire, PriorityType::Normal, false, true);
    Rune other = fire;
    other.priority = PriorityType::Reserve;
    other.addition_type = RuneAdditionType::Burn;
    other.enchanted = true;
    EXPECT_EQ(fire, other);
    other.movable = false;
    EXPECT_NE(fire, other);
    EXPECT_NE(fire, Rune(RuneType::Water, PriorityType::Normal, false, true));
}

// A default-constructed rune is invalid, and the largest accepted kind value is 13.
TEST(Rune, ValidKindsAreOneToThirteen) {
    EXPECT_FALSE(Rune().valid());
    EXPECT_TRUE(Rune(RuneType::Question, PriorityType::Normal, false, false).valid());
    EXPECT_TRUE(Rune(static_cast<RuneType>(13), PriorityType::Normal, false, false).valid());
    EXPECT_FALSE(Rune(static_cast<RuneType>(14), PriorityType::Normal, false, false).valid());
}

// Each case asks whether one step from the cell stays inside a cols x rows board. From (0,3), Down
// reaches row 4, which a 5-row board holds, while from (0,4) it reaches row 5, which it does not.
// A board with zero columns or rows accepts no step, and the value 8 is not a direction.
TEST(Cursor, MoveValidKeepsTheStepOnTheBoard) {
    const struct {
        Cursor from;
        D direction;
        int cols, rows;
        bool allowed;
    } cases[] = {
        {{0, 3}, D::Down, 6, 5, true},      {{0, 4}, D::Down, 6, 5, false},
        {{0, 6}, D::Down, 6, 8, true},      {{0, 7}, D::Down, 6, 8, false},
        {{5, 0}, D::DownRight, 6, 5, false}, {{5, 0}, D::DownRight, 6, 8, false},
        {{4, 3}, D::DownRight, 6, 5, true}, {{0, 2}, D::Left, 6, 5, false},
        {{0, 2}, D::UpLeft, 6, 5, false},   {{1, 0}, D::UpLeft, 6, 5, false},
        {{1, 1}, D::UpLeft, 6, 5, true},    {{5, 1}, D::RightUp, 6, 5, false},
        {{4, 1}, D::RightUp, 6, 5, true},   {{3, 4}, D::LeftDown, 6, 5, false},
        {{3, 0}, D::Up, 6, 5, false},       {{3, 1}, D::Up, 6, 5, true},
        {{0, 0}, D::Right, 0, 5, false},    {{0, 0}, D::Down, 6, 0, false},
        {{2, 2}, static_cast<D>(8), 6, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.from.col) << "," << int(c.from.row) << " dir "
                                        << int(c.direction) << " on " << c.cols << "x" << c.rows);
        // The board sizes are narrowed to bytes because move_valid takes them that way.
        EXPECT_EQ(c.from.move_valid(c.direction, static_cast<std::uint8_t>(c.cols), static_cast<std::uint8_t>(c.rows)),
                  c.allowed);
    }
}

// (2,2) UpLeft gives (1,1), then DownRight and Right give (3,2). A value outside the directions,
// here 9, leaves the cursor where it was.
TEST(Cursor, MoveStepsInByteArithmetic) {
    Cursor cursor(2, 2);
    cursor.move(D::UpLeft);
    EXPECT_EQ(cursor, Cursor(1, 1));
    cursor.move(D::DownRight);
    cursor.move(D::Right);
    EXPECT_EQ(cursor, Cursor(3, 2));
    cursor.move(static_cast<D>(9));
    EXPECT_EQ(cursor, Cursor(3, 2));
    Cursor corner;
    // Up from row 0 wraps the byte to 255, and valid() then rejects the cell on a 6x5 board.
    corner.move(D::Up);
    EXPECT_EQ(corner, Cursor(0, 255));
    EXPECT_FALSE(corner.valid(6, 5));
}

class CursorOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // Class 1 has scale 2, so each pixel value below is halved to get points.
        g_app_settings.screen_class = 1; // scale 2
        GameLayout& layout = g_game_settings.layout;
        layout.x = 1;
        layout.y = 200;
        layout.rune_width = 40;
        layout.rune_height = 90;
    }
    qn::testing::SettingsGuard guard;
};

// x is 1 + 0*40 + 40/2 = 21 pixels and y is 200 + 90/2 = 245. Halving gives 10.5 and 122.5, which
// round away from zero to 11 and 123.
TEST_F(CursorOnScreen, PointIsTheCellCentreRoundedHalfAwayFromZero) {
    EXPECT_EQ(Cursor(0, 0).point(false), Point(11, 123)); // 21 / 2 = 10.5, 245 / 2 = 122.5
    g_game_settings.layout.x = 0.8;                       // 20.8 / 2 = 10.4
    EXPECT_EQ(Cursor(0, 0).point(false).x, 10);
    // (2,1) gives x = 0.8 + 80 + 20 = 100.8, so 50.4 rounds to 50, and y = 200 + 90 + 45 = 335, so
    // 167.5 rounds to 168.
    EXPECT_EQ(Cursor(2, 1).point(false), Point(50, 168)); // 100.8 / 2, 335 / 2
}

TEST_F(CursorOnScreen, ExtendedBoardPointsLieThreeCellsHigher) {
    // With y = 201, every cell centre 201 + 45 + 90*row is even, so halving leaves whole numbers.
    g_game_settings.layout.y = 201; // whole points, so rounding plays no part
    for (std::uint8_t row = 0; row < 8; ++row) {
        const Point normal = Cursor(3, row).point(false);
        const Point extended = Cursor(3, row).point(true);
        EXPECT_EQ(normal.x, extended.x);
        // An extended board moves every point up by three cell heights: 3 * 90 pixels, halved to
        // 135 points.
        EXPECT_EQ(normal.y - extended.y, 3 * 90 / 2);
    }
}

// This is the inverse of point(). In points the board starts at (0.5, 100) and cells are 20 x 45.
// The cell index appears to be truncated toward zero. Half a cell left is -0.5 and lands in column
// 0, while one and a half cells left is -1.5, which becomes -1 and wraps to 255.
TEST_F(CursorOnScreen, CellUnderAScreenPoint) {
    const struct {
        Point point;
        std::uint8_t col, row;
    } cases[] = {
        {{0.5 + 10, 100 + 22}, 0, 0},        // board origin is (0.5, 100) in points
        {{0.5 - 10, 100 + 22}, 0, 0},        // half a cell left of the board
        {{0.5 + 20 * 5.9, 100 + 45 * 4.2}, 5, 4},
        {{0.5 - 30, 100}, 255, 0},           // one and a half cells left: wraps, invalid
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(Cursor(c.point), Cursor(c.col, c.row));
    }
    // With a zero cell width no point maps to a cell that is valid even on a 7x8 board.
    g_game_settings.layout.rune_width = 0; // no geometry: nothing on the board
    EXPECT_FALSE(Cursor(Point(100, 150)).valid(7, 8));
}

TEST(Cursor, CellUnderAPointOfAGridOfGivenCellSize) {
    // The grid starts at the origin. 59/30 is about 1.97, giving column 1, and 130/40 = 3.25 gives
    // row 3. -10/30 is about -0.33 and still lands in column 0.
    EXPECT_EQ(Cursor(Point(59, 130), 30, 40), Cursor(1, 3));
    EXPECT_EQ(Cursor(Point(-10, 0), 30, 40), Cursor(0, 0));
}

} // namespace
