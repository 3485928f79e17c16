#include "tweak/runtime/mainloop.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/jailbreak/system.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/mainloop-private.h"
#include "tweak/runtime/touch-process.h"
#include "tweak/runtime/touch-sender.h"
#include "tweak/solver/algorithm-content.h"

#include <algorithm>
#include <utility>

namespace qn {

using namespace mainloop_status;

namespace {

// The game settles for this long after the finger reached the cell.
constexpr double kReplanSettle = 0.3;
constexpr std::uint8_t kReplanTolerance = 4;

// Cells under the finger may not read.
void raise_decode_tolerance() {
    std::uint8_t& tolerance = g_game_settings.preferences.decode_tolerance;
    tolerance = std::max(tolerance, kReplanTolerance);
}

// Moves of `route` the finger has made: one at the begin slot, then one
// per replayed step.
std::size_t moves_made(const Solution& route) {
    const TouchProcess& replay = TouchProcess::get();
    return std::min<std::size_t>(1 + replay.done - replay.first, route.dirs.size());
}

} // namespace

// The slots act inside a replay step, where the finger is at `point`.
void Mainloop::on_begin_simulate(const Point& point) {
    run_drag_slot(point, [this](const std::optional<Point>& finger) {
        if (g_game_settings.tos.weathered_runes) replan_in_drag(finger, &Mainloop::do_compare_and_replanning);
    });
}

void Mainloop::on_will_ended_simulate(const Point& point) {
    run_drag_slot(point, [this](const std::optional<Point>& finger) {
        if (!g_game_settings.replan_at_route_end) return;
        g_game_settings.replan_at_route_end = false;
        replan_in_drag(finger, &Mainloop::do_direct_replanning);
    });
}

void Mainloop::run_drag_slot(const Point& point, const DragSlot& slot) {
    if (d->turns.try_run([&] { slot(point); })) return;
    // The drag goes on meanwhile: the main queue does not wait for the pass.
    const TouchProcess& replay = TouchProcess::get();
    d->turns.run([this, slot, point, &replay, down = d->replay_down.load(), step = replay.done] {
        if (d->replay_down != down) {
            slot(std::nullopt);
            return;
        }
        slot(replay.done == step ? point : replay.last.point);
    });
}

void Mainloop::replan_in_drag(const std::optional<Point>& finger, Replanner replan) {
    if (!finger) {
        fundamental::Debug::instance().message(3, "%s", "in-drag replanning dropped: the finger lifted first");
        return;
    }
    fundamental::system::sleep(kReplanSettle);
    bool replanned;
    {
        const ScopedGameSettings scope;
        raise_decode_tolerance();
        jailbreak::SuspendGuard guard;
        replanned = (this->*replan)(*finger);
    }
    if (!replanned) {
        tip(kStatusNotReplanning);
        return;
    }
    d->drag = {d->solution, d->board.overlay};
    TouchSender::instance().replace(d->solution.mapping_to_screen(),
                                    static_cast<float>(g_game_settings.preferences.min_move));
    tip(d->solution.combo_line_message());
}

bool Mainloop::do_compare_and_replanning(const Point& point) {
    GameBoard fresh;
    const int pid = analysis_board(fresh, 0);

    // The board as the drag has left it: the held rune under the finger,
    // each rune it passed one cell back along the route.
    const Solution& route = d->drag.route;
    const std::size_t made = moves_made(route);
    Overlay left = d->drag.planned;
    Cursor held = route.begin_cursor;
    for (std::size_t i = 0; i < made; ++i) {
        if (!held.move_valid(route.dirs[i], route.overlay.cols, route.overlay.rows)) continue;
        Cursor next = held;
        next.move(route.dirs[i]);
        std::swap(left.rune(held), left.rune(next));
        held = next;
    }
    // An unreadable cell takes what the drag left there; only the held rune may still move.
    Overlay& now = fresh.overlay;
    for (std::uint8_t col = 0; col < now.cols; ++col) {
        for (std::uint8_t row = 0; row < now.rows; ++row) {
            Rune& rune = now.runes[col][row];
            if (rune.type != RuneType::Unknown) continue;
            rune = left.runes[col][row];
            if (Cursor(col, row) != held) rune.movable = false;
        }
    }

    // The rest of the route, from the finger's cell on.
    if (made == 0 || !route.is_block(now, made - 1)) {
        tip(kStatusRouteNotBlock);
        return false;
    }
    const Cursor finger(point);
    if (!finger.valid(route.overlay.cols, route.overlay.rows)) return false;
    d->board = fresh;
    d->board_pid = pid;
    d->board.overlay.statistics(false);
    const std::uint64_t index = ++g_algorithm_index;
    d->solution = VHAlgorithmContent::instance().soluaton(d->board, finger, index);
    d->solution_pid = pid;
    return true;
}

bool Mainloop::do_direct_replanning(const Point& point) {
    d->board.overlay.reset();
    d->board_pid = analysis_board(d->board, 0);
    const Cursor finger(point);
    const GameLayout& layout = g_game_settings.layout;
    if (!finger.valid(layout.cols, layout.rows)) return false;
    tip(kStatusReplanning);
    d->board.overlay.statistics(false);
    const std::uint64_t index = ++g_algorithm_index;
    d->solution = VHAlgorithmContent::instance().soluaton(d->board, finger, index);
    d->solution_pid = d->board_pid;
    return true;
}

} // namespace qn
