/*
 * Picks and runs the TOS planning modes on each loop pass: fixed-route smoke, test and question
 * moves, the dialog tap, and the boundary-breaking and dragonary flows. do_frame_move_tos reads
 * the boards that analysis left in d->board and d->board_extended, picks one planner and sets
 * d->interval for the next tick. Fixed routes go straight to simulate through play_fixed_route.
 * The boundary and dragonary modes bump g_algorithm_index and run their jobs later, and a boundary
 * job whose index is stale shows nothing. Settings changed for the 8-row board sit inside a
 * ScopedGameSettings, so they revert when the scope ends.
 */
#include "tweak/runtime/mainloop.h"

#include "qn/core/device.h"
#include "qn/fundamental/utility.h"
#include "qn/jailbreak/system.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/mainloop-private.h"
#include "tweak/runtime/touch-sender.h"
#include "tweak/runtime/ui-handler.h"
#include "tweak/solver/algorithm-content.h"

#include <algorithm>
#include <span>

namespace qn {

using namespace mainloop_status;

namespace {

constexpr auto U = DirectionType::Up;
constexpr auto D = DirectionType::Down;
constexpr auto L = DirectionType::Left;
constexpr auto R = DirectionType::Right;

} // namespace

// Column-by-column snakes from the top-left cell, each visiting every cell
// of a board of its size once, and one lap round the edge of a 6 by 5 board.
constexpr DirectionType DirSmoke7x6[] = {D, D, D, D, D, R, U, U, U, U, U, R, D, D, D, D, D, R, U, U, U,
                                         U, U, R, D, D, D, D, D, R, U, U, U, U, U, R, D, D, D, D, D};
constexpr DirectionType DirSmoke5x4[] = {D, D, D, R, U, U, U, R, D, D, D, R, U, U, U, R, D, D, D};
constexpr DirectionType DirSmoke6x5[] = {D, D, D, D, R, U, U, U, U, R, D, D, D, D, R,
                                         U, U, U, U, R, D, D, D, D, R, U, U, U, U};
constexpr DirectionType DirTest[] = {D, D, D, D, R, R, R, R, R, U, U, U, U, L, L, L, L, L};

namespace {

// A snake has one move fewer than its cells (7 by 6 is 42 cells, so 41 moves), and the lap takes 2
// × (4 + 5) = 18 edge steps, so a table edited out of shape fails to compile.
static_assert(std::size(DirSmoke7x6) == 41 && std::size(DirSmoke5x4) == 19 && std::size(DirSmoke6x5) == 29 &&
              std::size(DirTest) == 18);

// The delay before a dragonary job runs once its pass is queued.
constexpr double kJobDelay = 0.016;
// The delay handed to simulate for every fixed route.
constexpr double kFixedRouteDelay = 1.5;
// The loop interval after a dialog or dragonary choice, used in place of the mainloop_timer
// preference.
constexpr double kQuickInterval = 0.5;
// The boundary tap after the press, and its job after the tap.
constexpr double kBoundaryTapDelay = 0.5;
constexpr double kBoundaryJobDelay = 0.5;
// Passes held after a dragonary board is seen. The decrement in do_frame_move_tos runs in the same
// pass that sets it, so 5 holds this pass plus the 4 after it.
constexpr std::uint8_t kDragonaryWaitPasses = 5;

// Applies each move to the route's cursor as well, so route.cursor ends on the last cell; an empty
// span gives a route that holds only its starting cell.
Solution route_from(const Cursor& begin, std::span<const DirectionType> moves) {
    Solution route;
    route.set_begin(begin);
    for (const DirectionType move : moves) {
        route.dirs.push_back(move);
        route.cursor.move(move);
    }
    return route;
}

} // namespace

void Mainloop::do_frame_move_tos() {
    const GameSettings& settings = g_game_settings;
    const SpecialBoardMode mode = settings.tos.special_board_mode;
    const double timer = settings.preferences.mainloop_timer;

    // The comparison relies on the enum order of SpecialBoardMode. A dragonary board seen on the
    // 8-row analysis replaces d->board and starts its planner; the hold count set here is then
    // consumed by the check below in the same pass.
    if (mode >= SpecialBoardMode::PatternOfConnection && d->board_extended.overlay.on_dragonary_craft_borad()) {
        d->dragonary_wait = kDragonaryWaitPasses;
        d->board = d->board_extended;
        add_3_rows_mode_board_planning();
    }
    if (d->dragonary_wait != 0) {
        --d->dragonary_wait;
        tip(kStatusMaybeDragonaryCraft);
        return;
    }
    const Overlay& overlay = d->board.overlay;
    // The checks run in this order, so an all-question board is planned as such even when it would
    // also pass as a game board; the boundary check reads the 8-row board, not the normal one.
    if (overlay.on_all_question_board()) {
        d->interval = timer;
        question_planning(d->board_pid);
    } else if (mode == SpecialBoardMode::BoundaryBreaking && d->board_extended.overlay.on_boundary_breaking_borad()) {
        d->interval = timer;
        boundary_breaking_planning(d->board_pid);
    } else if (overlay.on_game_board() || overlay.on_obstacle_game_board()) {
        d->interval = timer;
        normal_planning();
    } else if (settings.auto_skip_dialog && overlay.on_message_dialog()) {
        d->interval = kQuickInterval;
        dialog_planning();
    } else {
        // Nothing is planned and d->interval keeps its last value.
        tip(kStatusNotDecode);
    }
}

// Stores the route and the pid it is meant for, then hands them to simulate; no board is read.
void Mainloop::play_fixed_route(const Solution& route, int pid) {
    d->solution = route;
    d->solution_pid = pid;
    simulate(kFixedRouteDelay);
}

// This overload plays on whatever app is in front at the call.
void Mainloop::question_planning() {
    question_planning(front_pid());
}

void Mainloop::question_planning(int pid) {
    tip(kStatusQuestionPlannig);
    with_state([this, pid] {
        static constexpr DirectionType kUp4[] = {U, U, U, U};
        static constexpr DirectionType kUp1[] = {U};
        Solution route;
        // A start_coordinate of 2 or 1 drags four cells up from (5, 4) or (0, 4); any other value
        // drags one cell up from (5, 1). replan_at_route_end makes the loop plan again once the
        // route ends.
        switch (g_game_settings.start_coordinate) {
        case 2: route = route_from(Cursor(5, 4), kUp4); break;
        case 1: route = route_from(Cursor(0, 4), kUp4); break;
        default: route = route_from(Cursor(5, 1), kUp1); break;
        }
        g_game_settings.replan_at_route_end = true;
        play_fixed_route(route, pid);
    });
}

void Mainloop::smoke_planning() {
    tip(kStatusSmokePlanning);
    // The pid is captured when smoke_planning is called, not when with_state runs the lambda; the
    // snake follows the board size in game_type, and every other game gets the 6 by 5 snake.
    with_state([this, pid = front_pid()] {
        Solution route;
        switch (g_game_settings.game_type) {
        case GameType::PAD7x6: route = route_from(Cursor(0, 0), DirSmoke7x6); break;
        case GameType::PAD5x4: route = route_from(Cursor(0, 0), DirSmoke5x4); break;
        default: route = route_from(Cursor(0, 0), DirSmoke6x5); break;
        }
        g_game_settings.replan_at_route_end = true;
        play_fixed_route(route, pid);
    });
}

void Mainloop::test_planning() {
    tip(kStatusSmokePlanning);
    with_state([this, pid = front_pid()] { play_fixed_route(route_from(Cursor(0, 0), DirTest), pid); });
}

void Mainloop::dialog_planning() {
    tip(kStatusDialogPlanning);
    // Decided on the main queue, where the loop ends and replays run: the
    // tap lands only on the app whose dialog the pass read, and not at all
    // once the loop has ended for good.
    d->turns.lend([this] {
        if (d->ended) return;
        const Cursor cell(5, 0);
        // When the dialog's app has left the front, the tap is withdrawn as a route with no moves
        // at (5, 0) and nothing is clicked.
        if (!game_in_front(d->board_pid)) {
            withdraw({.route = route_from(cell, {}), .board = d->board.overlay, .pid = d->board_pid});
            return;
        }
        TouchSender::instance().click(cell.point(false));
    });
}

void Mainloop::boundary_breaking_planning() {
    boundary_breaking_planning(front_pid());
}

void Mainloop::boundary_breaking_planning(int pid) {
    tip(kStatusBoundaryBreakPlanning);
    // The tap comes first and brings its job: the job reads the board the
    // tap showed, of the app tapped. A stop drops both.
    with_state([this, pid] {
        {
            // Made on the 8-row board, so the tap lands in the rows above the normal board.
            const ScopedGameSettings scope;
            g_game_settings.layout.rows = 8;
            d->solution = route_from(Cursor(5, 0), {});
        }
        d->solution_pid = pid;
        // Bumping the index makes any earlier pass's job stale, because the job compares its copy
        // against it before showing anything.
        const std::uint64_t index = ++g_algorithm_index;
        post(
            LoopPosts::Kind::pass,
            [this, tap = PlannedRoute{.route = d->solution, .board = d->board.overlay, .pid = pid}, index] {
                with_state([this, tap, index] { boundary_tap(tap, index); });
            },
            kBoundaryTapDelay);
    });
}

void Mainloop::boundary_tap(const PlannedRoute& tap, std::uint64_t index) {
    // When the tapped app is no longer in front, the tap is withdrawn and no job is posted.
    if (!game_in_front(tap.pid)) {
        withdraw(tap);
        return;
    }
    if (on_delay_simulate(tap.route)) d->boundary_tap = d->replay_down;
    // The job is posted as a pass after kBoundaryJobDelay, so a stop in between still cancels it;
    // it then goes through queue_pass with no further delay.
    post(
        LoopPosts::Kind::pass,
        [this, index, pid = tap.pid] {
            queue_pass([this, index, pid] { do_boundary_breaking_planning(index, pid); }, 0);
        },
        kBoundaryJobDelay);
}

void Mainloop::do_boundary_breaking_planning(std::uint64_t index, int pid) {
    // A job stopped before it showed anything shows nothing.
    if (index != g_algorithm_index) return;
    // Nor does it pause or read another app once the one tapped has left
    // the front: as for a pass whose app left, its board is not stable.
    if (!game_in_front(pid)) {
        on_planning_interrupt();
        return;
    }
    jailbreak::SuspendGuard guard;
    {
        // Settings changed by plan_boundary_breaking revert when this scope closes, before
        // on_planning_ended runs.
        const ScopedGameSettings scope;
        // A false result means the pass was stopped part-way, so on_planning_ended is skipped.
        if (!plan_boundary_breaking(index)) return;
    }
    on_planning_ended();
}

bool Mainloop::plan_boundary_breaking(std::uint64_t index) {
    // Plans on the 8-row board with no combo target or minimum, no replan at route end, a depth of
    // 48, and a complexity of 256 where core::Device::is_phone_4() holds and 512 elsewhere.
    GameSettings& settings = g_game_settings;
    settings.powerful = false;
    settings.layout.rows = 8;
    settings.planning_mode = true;
    settings.target_combo = 0;
    settings.replan_at_route_end = false;
    settings.tos.weathered_runes = false;
    settings.preferences.algorithm_complexity = core::Device::is_phone_4() ? 256 : 512;
    settings.preferences.max_depth = 48;
    // Raises the tolerance to at least 2: 0 becomes 2, while 3 stays 3.
    settings.preferences.decode_tolerance = std::max<std::uint8_t>(settings.preferences.decode_tolerance, 2);
    settings.preferences.min_combo = 0;

    // analysis runs with these settings in force, so it reads the 8-row layout and also refreshes
    // d->board_pid.
    analysis();
    on_planning_begin();
    // Whether the board decoded is taken before the index check; a board that did not decode only
    // shows kMsgNotDecode.
    const bool decoded = d->board.overlay.valid(settings.preferences.decode_tolerance);
    // Tested where a stop runs, so it comes wholly before or after.
    bool current = false;
    d->turns.lend([&] {
        current = index == g_algorithm_index;
        if (current) alert_and_confirm(kMsgPlanning);
    });
    // When a stop bumped the index first, this returns false with nothing shown.
    if (!current) return false;
    if (decoded) {
        d->board.overlay.statistics(true);
        d->solution = algorithm_solution(d->board, index);
        d->solution_pid = d->board_pid;
        d->turns.lend([this] { on_planning_path_success(); });
    } else {
        alert_and_confirm(kMsgNotDecode);
    }
    return true;
}

void Mainloop::add_3_rows_mode_board_planning() {
    // Each dragonary mode sets the quick interval and queues its job; any other mode plans nothing
    // here.
    switch (g_game_settings.tos.special_board_mode) {
    case SpecialBoardMode::PatternOfConnection:
        d->interval = kQuickInterval;
        dragonary_craft_pattern_of_connection_planning();
        break;
    case SpecialBoardMode::SpellOfDestruction:
        d->interval = kQuickInterval;
        dragonary_spell_of_destruction_planning();
        break;
    case SpecialBoardMode::SealOfTransposition:
        d->interval = kQuickInterval;
        dragonary_seal_of_transposition_planning();
        break;
    default: break;
    }
}

void Mainloop::dragonary_craft_pattern_of_connection_planning() {
    tip(kStatusDCConnectionPlanning);
    // Each of the three starters bumps g_algorithm_index and queues its job after kJobDelay, and
    // the new index travels with the job.
    const std::uint64_t index = ++g_algorithm_index;
    queue_pass([this, index] { do_dragonary_craft_pattern_of_connection_planning(index); }, kJobDelay);
}

void Mainloop::dragonary_spell_of_destruction_planning() {
    tip(kStatusDCSpellOfDestructionPlanning);
    const std::uint64_t index = ++g_algorithm_index;
    queue_pass([this, index] { do_dragonary_craft_spell_of_destruction_planning(index); }, kJobDelay);
}

void Mainloop::dragonary_seal_of_transposition_planning() {
    tip(kStatusDCSealOfTranspositionPlanning);
    const std::uint64_t index = ++g_algorithm_index;
    queue_pass([this, index] { do_dragonary_craft_seal_of_transposition_planning(index); }, kJobDelay);
}

void Mainloop::do_dragonary_craft_pattern_of_connection_planning(std::uint64_t index) {
    // The three job wrappers differ only in the solver member they pass on.
    do_dragonary_craft_planning(index, &VHAlgorithmContent::dragonary_craft_pattern_of_connection_solution);
}

void Mainloop::do_dragonary_craft_spell_of_destruction_planning(std::uint64_t index) {
    do_dragonary_craft_planning(index, &VHAlgorithmContent::dragonary_craft_spell_of_destruction_solution);
}

void Mainloop::do_dragonary_craft_seal_of_transposition_planning(std::uint64_t index) {
    do_dragonary_craft_planning(index, &VHAlgorithmContent::dragonary_craft_seal_of_transposition_solution);
}

// Plans on the 8-row board that the mode choice copied into d->board; min_combo 0 and
// planning_mode off hold only while the scope lasts.
void Mainloop::do_dragonary_craft_planning(std::uint64_t index, DragonarySolver solver) {
    jailbreak::SuspendGuard guard;
    const ScopedGameSettings scope;
    GameSettings& settings = g_game_settings;
    settings.layout.rows = 8;
    settings.preferences.min_combo = 0;
    settings.planning_mode = false;
    on_planning_begin();
    // The 8-row board the mode choice copied in; no new screenshot.
    d->board.overlay.statistics(true);
    // Calls the chosen member on the solver singleton, passing the job's index along.
    d->solution = (VHAlgorithmContent::instance().*solver)(d->board, index);
    d->solution_pid = d->board_pid;
    // The success step runs on the main queue through turns.lend, after the solution and pid are
    // stored.
    d->turns.lend([this] { on_planning_path_success(); });
}

} // namespace qn
