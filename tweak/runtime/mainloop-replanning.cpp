#include "tweak/runtime/mainloop.h"

#include "qn/fundamental/utility.h"
#include "qn/jailbreak/system.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/mainloop-private.h"
#include "tweak/runtime/touch-sender.h"
#include "tweak/solver/algorithm-content.h"

#include <algorithm>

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

} // namespace

// The slots act inside a replay step: while a pass holds the shared state
// the drag goes on with its route.
void Mainloop::on_begin_simulate(const Point& point) {
    d->turns.try_run([this, &point] {
        if (!g_game_settings.tos.weathered_runes) return;
        replan_in_drag(point, &Mainloop::do_compare_and_replanning);
    });
}

void Mainloop::on_will_ended_simulate(const Point& point) {
    d->turns.try_run([this, &point] {
        if (!g_game_settings.replan_at_route_end) return;
        g_game_settings.replan_at_route_end = false;
        replan_in_drag(point, &Mainloop::do_direct_replanning);
    });
}

void Mainloop::replan_in_drag(const Point& point, Replanner replan) {
    fundamental::system::sleep(kReplanSettle);
    bool replanned;
    {
        const ScopedGameSettings scope;
        raise_decode_tolerance();
        jailbreak::SuspendGuard guard;
        replanned = (this->*replan)(point);
    }
    if (!replanned) {
        tip(kStatusNotReplanning);
        return;
    }
    TouchSender::instance().replace(d->solution.mapping_to_screen(),
                                    static_cast<float>(g_game_settings.preferences.min_move));
    tip(d->solution.combo_line_message());
}

bool Mainloop::do_compare_and_replanning(const Point& point) {
    GameBoard fresh;
    analysis_board(fresh, 0);

    // The first move swaps these two cells; an unreadable one takes what
    // the plan put there.
    const Solution& planned_route = d->solution;
    const Overlay& planned = d->board.overlay;
    Overlay& now = fresh.overlay;
    const Cursor begin = planned_route.begin_cursor;
    const Cursor second = planned_route.dirs.empty() ? begin : planned_route.get_cursor_at_index(1);
    if (now.rune(begin).type == RuneType::Unknown) {
        now.rune(begin) = planned.rune(second);
        now.rune(begin).movable = false;
    }
    if (now.rune(second).type == RuneType::Unknown) now.rune(second) = planned.rune(begin);
    for (std::uint8_t col = 0; col < now.cols; ++col) {
        for (std::uint8_t row = 0; row < now.rows; ++row) {
            Rune& rune = now.runes[col][row];
            if (rune.type != RuneType::Unknown) continue;
            rune = planned.runes[col][row];
            rune.movable = false;
        }
    }

    if (!planned_route.is_block(now, 0)) {
        tip(kStatusRouteNotBlock);
        return false;
    }
    const Cursor finger(point);
    if (!finger.valid(planned_route.overlay.cols, planned_route.overlay.rows)) return false;
    d->board = fresh;
    d->board.overlay.statistics(false);
    const std::uint64_t index = ++g_algorithm_index;
    d->solution = VHAlgorithmContent::instance().soluaton(d->board, finger, index);
    return true;
}

bool Mainloop::do_direct_replanning(const Point& point) {
    d->board.overlay.reset();
    analysis_board(d->board, 0);
    const Cursor finger(point);
    const GameLayout& layout = g_game_settings.layout;
    if (!finger.valid(layout.cols, layout.rows)) return false;
    tip(kStatusReplanning);
    d->board.overlay.statistics(false);
    const std::uint64_t index = ++g_algorithm_index;
    d->solution = VHAlgorithmContent::instance().soluaton(d->board, finger, index);
    return true;
}

} // namespace qn
