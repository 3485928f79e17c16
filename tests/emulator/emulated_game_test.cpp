/*
 * Drives an emulated TOS puzzle game through digitizer touches on the emulated screen and checks
 * how its board answers. The cases cover where the board lies and how a drag carries a rune cell
 * by cell, through jumps, diagonals and returns from off the board. They also cover how cleared
 * runes fall on the environment clock, and what stop, resume, kill and leaving the front do to a
 * game and its touches. The TosTest fixture provides game, geometry and shell(); touch() sends one
 * phase at a screen point in points, and geometry converts cells to those points.
 */
#include "tests/emulator/device_fixture.h"
#include "tests/emulator/game_fixture.h"

#include "emulator/finger-events.h"
#include "qn/platform/hid_events.h"
#include "qn/platform/services.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;
using qn::emulator::testing::TosTest;
using qn::emulator::testing::Phase;
using qn::emulator::testing::text;
using qn::emulator::testing::touch;

class GameTest : public TosTest {
protected:
    Point centre(Cell cell) const { return geometry.centre(cell); }

    // The board with the rune of the first cell carried along the others.
    static RuneGrid carried(RuneGrid board, const std::vector<Cell>& path) {
        // Swapping each cell with the next moves the first cell's rune to the path's end and
        // shifts every rune it passed back one cell, as a drag does; board is a copy, so the
        // caller's grid is unchanged.
        for (std::size_t i = 1; i < path.size(); ++i) std::swap(board.at(path[i - 1]), board.at(path[i]));
        return board;
    }
};

TEST_F(GameTest, TheBoardLiesWhereRecognitionLooks) {
    // TOS on the 750 x 1334 phone: origin (0, 606) pixels, cells 125.12 x 125.18, scale 2.
    EXPECT_DOUBLE_EQ(geometry.x, 0);
    // The origin is 606 pixels over a scale of 2, so 303 points; likewise 62.56 and 62.59 are half
    // of 125.12 and 125.18.
    EXPECT_DOUBLE_EQ(geometry.y, 303);
    EXPECT_DOUBLE_EQ(geometry.cell_width, 62.56);
    EXPECT_DOUBLE_EQ(geometry.cell_height, 62.59);
    EXPECT_EQ(geometry.cols, 6);
    EXPECT_EQ(geometry.rows, 5);
    EXPECT_EQ(geometry.nearest_cell(centre({5, 4})), (Cell{5, 4}));
    // y 900 is past the board's foot at 303 + 5 × 62.59 = 615.95 and x -20 is left of column 0, so
    // the nearest cell is column 0, row 4.
    EXPECT_EQ(geometry.nearest_cell(Point(-20, 900)), (Cell{0, 4})) << "off the board: the nearest cell";
}

TEST_F(GameTest, ADragOfDigitizerEventsCarriesTheRune) {
    const RuneGrid before = game->board();
    const std::vector<Cell> path{{0, 0}, {1, 0}, {2, 1}, {2, 2}};
    touch(Phase::began, centre(path[0]));
    for (std::size_t i = 1; i < path.size(); ++i) touch(Phase::moved, centre(path[i]));
    // The board already shows the carried rune before the lift.
    EXPECT_EQ(game->board(), carried(before, path)) << text(game->board());
    touch(Phase::ended, centre(path.back()));
    EXPECT_EQ(game->turns().size(), 1u) << "the lift ends the move";
}

TEST_F(GameTest, AFingerJumpEntersEveryCellOnTheWay) {
    const RuneGrid before = game->board();
    touch(Phase::began, centre({0, 2}));
    // One move from column 0 to 3 must also enter columns 1 and 2 on the way.
    touch(Phase::moved, centre({3, 2}));
    touch(Phase::moved, Point(centre({3, 2}).x, 2000)); // beyond the board's foot
    // Past the board's foot the rune goes on down column 3 and stops at the last row, 4.
    EXPECT_EQ(game->board(), carried(before, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {3, 3}, {3, 4}})) << text(game->board());
}

TEST_F(GameTest, ADiagonalStepPassesTheCornerWithoutSwappingSideways) {
    // The cells are a little taller than wide, so a straight line between
    // two diagonal centres crosses the column edge before the row edge.
    ASSERT_LT(geometry.cell_width, geometry.cell_height);
    const RuneGrid before = game->board();
    touch(Phase::began, centre({1, 1}));
    touch(Phase::moved, centre({2, 2}));
    touch(Phase::moved, centre({1, 3}));
    // From (1,1) to (2,2) the rune swaps straight to the diagonal cell, not through (2,1) or
    // (1,2), and then the same again to (1,3).
    EXPECT_EQ(game->board(), carried(before, {{1, 1}, {2, 2}, {1, 3}})) << text(game->board());
}

TEST_F(GameTest, ARuneFollowsTheFingerBackOntoTheBoard) {
    // Off the board along its top edge the rune falls behind; back on the
    // board it catches up with the finger cell by cell.
    const RuneGrid before = game->board();
    touch(Phase::began, centre({0, 0}));
    // y 0 is above the board, whose top is at 303 points.
    touch(Phase::moved, Point(centre({5, 0}).x, 0));
    touch(Phase::moved, centre({5, 0}));
    EXPECT_EQ(game->board(), carried(before, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}})) << text(game->board());
}

TEST_F(GameTest, TouchesOffTheBoardOrOnALockedDeviceMoveNothing) {
    const RuneGrid before = game->board();
    // (100, 100) is above the board, so this finger picks nothing up and its later move onto a
    // cell moves nothing.
    touch(Phase::began, Point(100, 100));
    touch(Phase::moved, centre({1, 1}));
    touch(Phase::ended, centre({1, 1}));
    EXPECT_EQ(game->board(), before);

    shell().set_locked(true);
    touch(Phase::began, centre({0, 0}));
    touch(Phase::moved, centre({1, 0}));
    touch(Phase::ended, centre({1, 0}));
    EXPECT_EQ(game->board(), before);
    EXPECT_TRUE(game->turns().empty());
}

// The seed-47 board makes a cascade of three layers with this route.
const std::vector<Cell> kRoute{{0, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}};

// Sends a whole drag along route: down on the first cell, a move to each later cell, then a lift
// on the last.
void replay(const BoardGeometry& geometry, const std::vector<Cell>& route) {
    touch(Phase::began, geometry.centre(route.front()));
    for (std::size_t i = 1; i < route.size(); ++i) touch(Phase::moved, geometry.centre(route[i]));
    touch(Phase::ended, geometry.centre(route.back()));
}

TEST_F(GameTest, RunesFallOnTheClock) {
    replay(geometry, kRoute);
    EXPECT_FALSE(game->at_rest());
    // 0.3 seconds is too short for the cascade to finish; a further 3 seconds settles it.
    environment.time.advance(0.3);
    EXPECT_FALSE(game->at_rest()) << "still dissolving and falling";
    EXPECT_NE(game->visible_board(), game->board()) << "the picture moves";
    environment.time.advance(3);
    EXPECT_TRUE(game->at_rest());
    ASSERT_EQ(game->turns().size(), 1u);
    EXPECT_EQ(game->turns()[0].layers.size(), 3u);
}

TEST_F(GameTest, StopFreezesTheGameAndContinueResumesIt) {
    const int pid = shell().pid_of("com.madhead.tos");
    replay(geometry, kRoute);
    environment.time.advance(0.3);
    // The stop lands mid-fall, 0.3 seconds after the lift.
    platform::processes().send(pid, platform::ProcessSignal::stop);
    EXPECT_TRUE(game->stopped());
    const RuneGrid frozen = game->visible_board();
    environment.time.advance(10);
    EXPECT_EQ(game->visible_board(), frozen) << "no falling while stopped";
    EXPECT_FALSE(game->at_rest());

    platform::processes().send(pid, platform::ProcessSignal::resume);
    EXPECT_FALSE(game->at_rest()) << "the fall goes on from where it stopped";
    environment.time.advance(3);
    EXPECT_TRUE(game->at_rest());
    EXPECT_EQ(game->turns()[0].layers.size(), 3u) << "the same cascade as without the stop";
}

TEST_F(GameTest, AStoppedGameGetsItsTouchesWhenItContinues) {
    const int pid = shell().pid_of("com.madhead.tos");
    const RuneGrid before = game->board();
    platform::processes().send(pid, platform::ProcessSignal::stop);
    replay(geometry, kRoute);
    // The route's touches are held back while the game is stopped, and on resume they make one
    // turn.
    EXPECT_EQ(game->board(), before) << "nothing moves while stopped";
    platform::processes().send(pid, platform::ProcessSignal::resume);
    environment.time.advance(3);
    EXPECT_EQ(game->turns().size(), 1u);
}

TEST_F(GameTest, ADragLiftedWhileTheGameIsStoppedEndsItsTurnWhenItContinues) {
    const int pid = shell().pid_of("com.madhead.tos");
    const std::vector<Cell> path{{0, 0}, {1, 0}, {2, 1}};
    touch(Phase::began, centre(path[0]));
    for (std::size_t i = 1; i < path.size(); ++i) touch(Phase::moved, centre(path[i]));
    platform::processes().send(pid, platform::ProcessSignal::stop);
    // The lift comes during the stop, so no turn is counted yet.
    touch(Phase::ended, centre(path.back()));
    EXPECT_TRUE(game->turns().empty());
    platform::processes().send(pid, platform::ProcessSignal::resume);
    // Resuming alone, with no time advanced, hands over the lift and ends the turn.
    EXPECT_EQ(game->turns().size(), 1u) << "the lift ends the move";
}

// Each finger the screen routes is told with its number, and the move a
// finger made carries it; a finger the system sends is marked so.
TEST_F(GameTest, EachTurnCarriesTheNumberOfTheTouchThatMadeIt) {
    std::vector<ScreenTouch> heard;
    shell().set_touch_listener([&](const ScreenTouch& each) { heard.push_back(each); });
    const std::vector<Cell> path{{0, 0}, {1, 0}, {2, 1}};
    touch(Phase::began, centre(path[0]));
    for (std::size_t i = 1; i < path.size(); ++i) touch(Phase::moved, centre(path[i]));
    touch(Phase::ended, centre(path.back()));
    environment.time.advance(3);
    // Dispatched straight to the HID system instead of through touch(), with sender_id 7; the
    // listener reports this finger as synthetic.
    platform::hid::DigitizerEvent sent = finger_event(FingerPhase::down, centre({5, 4}), platform::device().screen());
    sent.sender_id = 7;
    platform::hid_event_system().dispatch(sent);
    // Cleared before the checks, so no later event reaches heard through the lambda's reference.
    shell().set_touch_listener({});

    // Five: began, two moves and ended from the drag, then the sent finger.
    ASSERT_EQ(heard.size(), 5u);
    using platform::ui::TouchPhase;
    EXPECT_EQ(heard[0].phase, TouchPhase::began);
    EXPECT_EQ(heard[0].game, game);
    EXPECT_FALSE(heard[0].synthetic);
    EXPECT_EQ(heard[3].phase, TouchPhase::ended);
    EXPECT_EQ(heard[3].number, heard[0].number);
    ASSERT_EQ(game->turns().size(), 1u);
    EXPECT_EQ(game->turns().front().touch, heard[0].number);
    EXPECT_TRUE(heard[4].synthetic);
    EXPECT_EQ(heard[4].number, heard[0].number + 1) << "the next finger down, the next number";
    EXPECT_EQ(game->touches(), (std::vector<std::uint64_t>{heard[0].number, heard[4].number}));
}

// As on the phone, an app that leaves the front loses its fingers: its game
// lets go of the rune at the finger's next event and hears no more of it.
TEST_F(GameTest, AFingerIsCancelledForAGameWhoseAppLeftTheFront) {
    std::vector<ScreenTouch> heard;
    shell().set_touch_listener([&](const ScreenTouch& each) { heard.push_back(each); });
    touch(Phase::began, centre({0, 0}));
    touch(Phase::moved, centre({1, 0}));
    // Another app comes to the front while the finger is still down.
    ASSERT_TRUE(shell().launch("com.apple.Preferences"));
    touch(Phase::moved, centre({2, 0}));
    const RuneGrid let_go = game->board();
    touch(Phase::moved, centre({3, 0}));
    touch(Phase::ended, centre({3, 0}));
    shell().set_touch_listener({});

    using platform::ui::TouchPhase;
    ASSERT_EQ(heard.size(), 6u) << "the cancel told before the move that found it";
    // Entries in order: began, moved, then the cancel, then three more that reach no game.
    EXPECT_EQ(heard[2].phase, TouchPhase::cancelled);
    EXPECT_EQ(heard[2].game, game);
    EXPECT_EQ(heard[3].game, nullptr) << "the finger reaches no game after";
    EXPECT_EQ(game->board(), let_go) << "the later moves never reached it";
    environment.time.advance(3);
    EXPECT_TRUE(game->at_rest());
}

// A killed app's game stands still: what was falling never lands.
TEST_F(GameTest, AKilledAppsGameStandsStill) {
    replay(geometry, kRoute);
    // The kill comes before any time passes, so the falling runes never land and no turn is
    // recorded.
    platform::processes().send(shell().pid_of("com.madhead.tos"), platform::ProcessSignal::kill);
    environment.time.advance(10);
    EXPECT_TRUE(game->turns().empty());
    EXPECT_FALSE(shell().runs(game));
}

TEST_F(GameTest, TouchesDuringTheFallPickNothingUp) {
    // The second drag comes while the first turn's runes are still falling.
    replay(geometry, kRoute);
    const std::vector<Cell> second{{5, 0}, {4, 0}};
    replay(geometry, second);
    environment.time.advance(3);
    // Only the first drag makes a turn.
    EXPECT_EQ(game->turns().size(), 1u);
}

} // namespace
