/*
 * Runs a puzzle game against the platform clock. Every query and every touch first takes the mutex
 * and calls catch_up, which advances the game by the seconds since the last catch-up unless the
 * game is stopped. Touches become Taken records. take either queues them in held_back_ while
 * stopped, or routes them to press, drag or lift. resume replays the queue in order, so the game
 * sees those touches at the moment it continues. Screen points map to cells through
 * board_geometry, which grows the stored geometry upward when the board has more rows.
 */
#include "emulator/emulated-game.h"

#include "qn/platform/clock.h"
#include "qn/platform/services.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qn::emulator {
namespace {

double clock_seconds() {
    auto& clock = platform::clock();
    const platform::Timebase base = clock.timebase();
    // Ticks times numer/denom give nanoseconds, and dividing by 1e9 gives seconds: with numer 125,
    // denom 3 and 24,000,000 ticks, that is 1e9 ns, or 1.0 s.
    return static_cast<double>(clock.ticks()) * base.numer / base.denom / 1e9;
}

} // namespace

EmulatedGame::EmulatedGame(GameType type, const PuzzleGame& game, std::optional<BoardGeometry> geometry)
    : type_(type), geometry_(geometry), game_(game), caught_up_(clock_seconds()) {}

void EmulatedGame::catch_up() {
    const double now = clock_seconds();
    // caught_up_ moves on even while stopped, so the stopped time is skipped rather than handed to
    // the game on resume.
    if (!stopped_) game_.advance(now - caught_up_);
    caught_up_ = now;
}

BoardGeometry EmulatedGame::board_geometry() const {
    // press and drag reach this only once geometry_ is set, because drag needs finger_, which only
    // a press on a board sets.
    BoardGeometry shown = *geometry_;
    // Extra rows grow upward: with 5 rows at y 400 and cell_height 60, an 8-row board gives extra
    // 3, y 220 and rows 8.
    const int extra = game_.board().rows() - shown.rows;
    if (extra > 0) {
        shown.y -= extra * shown.cell_height;
        shown.rows += extra;
    }
    return shown;
}

void EmulatedGame::stop() {
    std::lock_guard lock(mutex_);
    catch_up();
    stopped_ = true;
}

void EmulatedGame::resume() {
    std::lock_guard lock(mutex_);
    catch_up();
    stopped_ = false;
    // Emptying held_back_ before the replay lets each queued touch pass take's stopped_ check and
    // act.
    for (const Taken& taken : std::exchange(held_back_, {})) take(taken);
}

bool EmulatedGame::stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

void EmulatedGame::finger_down(const Point& point, std::uint64_t touch) {
    catch_up_and_take({Touch::down, point, touch});
}

void EmulatedGame::finger_move(const Point& point) {
    catch_up_and_take({Touch::move, point});
}

void EmulatedGame::finger_up() {
    catch_up_and_take({Touch::up, {}});
}

void EmulatedGame::catch_up_and_take(const Taken& taken) {
    std::lock_guard lock(mutex_);
    // Recorded before take, so touches_ lists every down, even one held back or one that lands off
    // the board.
    if (taken.touch == Touch::down) touches_.push_back(taken.number);
    catch_up();
    take(taken);
}

void EmulatedGame::take(const Taken& taken) {
    if (stopped_) {
        held_back_.push_back(taken);
        return;
    }
    switch (taken.touch) {
    case Touch::down: press(taken.point, taken.number); break;
    case Touch::move: drag(taken.point); break;
    case Touch::up: lift(); break;
    }
}

void EmulatedGame::press(const Point& point, std::uint64_t number) {
    // Without geometry finger_ is never set, so the following moves and up do nothing too.
    if (!geometry_) return;
    const BoardGeometry board = board_geometry();
    // finger_ is set only when the game accepted the press, and drag and lift depend on it.
    if (board.contains(point) && game_.press(board.nearest_cell(point), number)) finger_ = point;
}

// Walks from the last point to this one in steps shorter than a cell. The
// rune swaps into a cell once the finger is well inside it, so a finger
// passing a corner on its way to a diagonal neighbour swaps diagonally; a
// finger that skipped cells drags the rune after it one cell at a time.
void EmulatedGame::drag(const Point& point) {
    if (!finger_ || !game_.held()) return;
    const BoardGeometry board = board_geometry();
    const Point from = board.clamped(*finger_);
    const Point to = board.clamped(point);
    // The step is an eighth of the smaller cell side: cells 60 by 50 give a step of 6.25, so a
    // 100-point move takes 16 steps; steps is at least 1, so a zero-length move still checks its
    // end point.
    const double step = std::min(board.cell_width, board.cell_height) / 8;
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / step)));
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const Point at(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
        const Cell cell = board.nearest_cell(at);
        if (!board.well_inside(at, cell)) continue;
        // A refused cell holds the rune back where it is.
        for (Cell held = *game_.held(); held != cell; held = *game_.held()) {
            // Each entry moves one cell toward the target on each axis by the sign of the
            // difference: from held (1,1) to cell (3,2) it enters (2,2), then (3,2).
            if (!game_.enter({held.col + (cell.col > held.col) - (cell.col < held.col),
                              held.row + (cell.row > held.row) - (cell.row < held.row)})) {
                break;
            }
        }
    }
    // The point is kept even after a refused cell, so the next drag walks on from here.
    finger_ = point;
}

void EmulatedGame::lift() {
    if (!finger_) return;
    finger_.reset();
    game_.release();
}

RuneGrid EmulatedGame::visible_board() {
    std::lock_guard lock(mutex_);
    catch_up();
    return game_.visible();
}

GameView EmulatedGame::view() {
    std::lock_guard lock(mutex_);
    catch_up();
    return game_.view();
}

RuneGrid EmulatedGame::board() {
    std::lock_guard lock(mutex_);
    catch_up();
    return game_.board();
}

bool EmulatedGame::at_rest() {
    std::lock_guard lock(mutex_);
    catch_up();
    // Queued touches count as motion, so a stopped game with touches waiting is not reported at
    // rest.
    return held_back_.empty() && game_.at_rest();
}

std::vector<TurnResult> EmulatedGame::turns() {
    std::lock_guard lock(mutex_);
    catch_up();
    return game_.turns();
}

std::vector<std::uint64_t> EmulatedGame::touches() const {
    std::lock_guard lock(mutex_);
    return touches_;
}

Stage EmulatedGame::stage() {
    std::lock_guard lock(mutex_);
    catch_up();
    return game_.stage();
}

int EmulatedGame::refused_moves() {
    std::lock_guard lock(mutex_);
    return game_.refused_moves();
}

} // namespace qn::emulator
