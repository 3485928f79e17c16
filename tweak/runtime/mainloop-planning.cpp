/*
 * Plans a route for the board the loop last read and hands it to the replay. normal_planning
 * queues a pass that may wait and reread the screen, then solves on a copy of the board.
 * valid_soultion_match_board then checks that the screen and the process in front still match
 * before the result is accepted through d->turns.lend. An accepted route is either replayed at
 * once or held in d->confirming until the person confirms it. replay keeps each route in d->due
 * under a fresh key and posts a step that plays it only if its process is still in front. Work
 * queued in after_replay runs once both simulating and touching are clear.
 */
#include "tweak/runtime/mainloop.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/jailbreak/system.h"
#include "qn/platform/main_queue.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/application.h"
#include "tweak/runtime/mainloop-private.h"
#include "tweak/runtime/touch-sender.h"
#include "tweak/solver/algorithm-content.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <utility>

namespace qn {

using namespace mainloop_status;
using fundamental::system::sync_on_main_thread;

namespace {

// Seconds before a queued planning job runs.
constexpr double kJobDelay = 0.016;
// Extra wait, in seconds, on TOS boards with frozen runes before the recheck reads the screen.
constexpr double kFrozenRunesDelay = 1.0;
// Seconds between accepting an unconfirmed route and its replay step.
constexpr double kAcceptedReplayDelay = 0.1;

} // namespace

void Mainloop::normal_planning() {
    tip(kStatusNormalPlanning);
    // Each plan takes a new index. A later plan or a stop moves g_algorithm_index on, so
    // pass_sleep and on_planning_path_success treat this plan as stale.
    const std::uint64_t index = ++g_algorithm_index;
    queue_pass([this, index] { do_normal_planning(index); }, kJobDelay);
}

void Mainloop::do_normal_planning(std::uint64_t index) {
    on_planning_begin();
    const Overlay& overlay = d->board.overlay;
    // Only a game board is planned. When delay_double_analysis fails, control goes straight to
    // on_planning_ended.
    if ((overlay.on_game_board() || overlay.on_obstacle_game_board()) && delay_double_analysis(index)) {
        // The solver works on a copy, so removing focus runestones leaves d->board as it was read;
        // the recheck compares against d->board.
        GameBoard planned = d->board;
        if (g_game_settings.keep_enchanted_rune && g_game_settings.game_type == GameType::TOS) {
            planned.overlay.remove_focuse_runestones();
        }
        planned.overlay.statistics(false);
        d->solution = algorithm_solution(planned, index);
        // The route belongs to the process whose screen was read, even if another app comes to the
        // front during the recheck.
        d->solution_pid = d->board_pid;
        switch (valid_soultion_match_board(index)) {
        case Recheck::stopped: tip(kStatusRejectResult); break;
        case Recheck::changed: on_planning_interrupt(); break;
        case Recheck::same:
            // A zero-combo result is reported as an unstable board rather than being played.
            if (d->solution.combo() == 0) {
                on_planning_interrupt();
            } else {
                d->turns.lend([this] { on_planning_path_success(); });
            }
            break;
        }
    }
    on_planning_ended();
}

bool Mainloop::delay_double_analysis(std::uint64_t index) {
    // The timer is truncated, so 1.9 waits one second, and any value below 1, such as 0.5, skips
    // both the wait and the reread.
    const double seconds = std::trunc(g_game_settings.preferences.mainloop_timer);
    if (seconds < 1) return true;
    if (!pass_sleep(seconds, index)) {
        // Stopped while it waited: the pass is stale, and says so as one.
        tip(kStatusRejectAnalysis);
        return false;
    }
    GameBoard fresh;
    // A different process in front, or any changed cell, means the board was still moving.
    if (analysis_board(fresh, 0) != d->board_pid || fresh.overlay != d->board.overlay) {
        on_planning_interrupt();
        return false;
    }
    return true;
}

Solution Mainloop::algorithm_solution(const GameBoard& board, std::uint64_t index) {
    VHAlgorithmContent& planner = VHAlgorithmContent::instance();
    const GameLayout& layout = g_game_settings.layout;
    // Start setting 1 fixes the start at the first column of the last row and setting 2 at the
    // last column; any other value lets the solver choose.
    const auto last_row = static_cast<std::uint8_t>(layout.rows - 1);
    switch (g_game_settings.start_coordinate) {
    case 1: return planner.soluaton(board, Cursor(0, last_row), index);
    case 2: return planner.soluaton(board, Cursor(static_cast<std::uint8_t>(layout.cols - 1), last_row), index);
    default: return planner.soluaton(board, index, false);
    }
}

Mainloop::Recheck Mainloop::valid_soultion_match_board(std::uint64_t index) {
    const GameSettings& settings = g_game_settings;
    const bool tos = settings.game_type == GameType::TOS;
    // A stop during this wait returns stopped before any reread.
    if (tos && settings.tos.frozen_runes && !pass_sleep(kFrozenRunesDelay, index)) return Recheck::stopped;

    // Another app's screen is another board.
    GameBoard fresh;
    if (analysis_board(fresh, 0) != d->board_pid || fresh.overlay != d->board.overlay) {
        fundamental::Debug& log = fundamental::Debug::instance();
        log.message(3, "%s", "valid_soultion_match_board not match");
        log.message(3, "%s", "origin board");
        log.message(3, "%s", "current board");
        return Recheck::changed;
    }

    const SpecialBoardMode mode = settings.tos.special_board_mode;
    // Only TOS with a special board mode goes on to reread the board as eight rows.
    if (!tos || mode == SpecialBoardMode::None) return Recheck::same;
    GameBoard extended;
    {
        // The eight-row layout is set only inside this scope, for the extended reread.
        const ScopedGameSettings scope;
        g_game_settings.layout.rows = 8;
        extended.overlay.copy_from_normal(fresh.overlay);
        analysis_board(extended, 0);
    }
    const bool special = mode == SpecialBoardMode::BoundaryBreaking ? extended.overlay.on_boundary_breaking_borad()
                                                                     : extended.overlay.on_dragonary_craft_borad();
    // A board that reads as the special mode counts as changed, so the normal result is not played
    // on it.
    return special ? Recheck::changed : Recheck::same;
}

void Mainloop::on_planning_begin() {
    d->solution.reset();
    // Whatever the main queue was given before this plan has run once this returns.
    sync_on_main_thread([] {});
}

void Mainloop::on_planning_path_success() {
    const Solution& solution = d->solution;
    // A stop or a newer plan has moved the index on since this solution was made, so it is
    // dropped.
    if (solution.algorithm_index != g_algorithm_index) {
        tip(kStatusRejectResult);
        return;
    }
    // Counts down the rounds set at start; executable stops the loop once a counted run reaches
    // zero.
    if (d->rounds_left > 0) --d->rounds_left;

    const GameSettings& settings = g_game_settings;
    // A target of 0 means no target. For example, min_combo 5 with target 3 gives a limit of 3,
    // and min_combo 5 with no target gives 5.
    const unsigned target = settings.target_combo != 0 ? settings.target_combo : 99;
    const unsigned limit = std::min<unsigned>(settings.preferences.min_combo, target);
    const std::size_t combo = solution.combo();
    if (combo < limit) {
        stop();
        tip(kStatusLimitCombo);
        std::ostringstream text;
        text << kMsgMinComboPrefix << "combo " << combo << "min " << limit;
        alert(text.str());
        return;
    }
    // Number stays 0 until hand_over numbers the route.
    PlannedRoute result{.number = 0, .route = solution, .board = d->board.overlay, .pid = d->solution_pid};
    // Without planning mode, the route is numbered and replayed now. Otherwise it waits in
    // d->confirming for on_alert_confirm.
    if (!settings.planning_mode) {
        hand_over(result);
        tip(solution.combo_line_message());
        replay(result, kAcceptedReplayDelay);
        return;
    }
    std::ostringstream text;
    text << "board max combo : " << static_cast<unsigned>(solution.overlay.max_combo) << solution.overlay.message()
         << "alogritm time: " << std::fixed << std::setprecision(3) << solution.algorithm_time << "\n"
         << "step : " << solution.dirs.size() << "\n"
         << solution.combo_message();
    alert_and_confirm(text.str());
    d->confirming = result;
    d->signals.to_confirm(result);
}

void Mainloop::on_planning_interrupt() {
    tip(kStatusNotYetStable);
}

void Mainloop::on_planning_ended() {
    // Runs after every plan, accepted or not, so a board outside the decode tolerance also reports
    // as not stable.
    if (!d->board.overlay.valid(g_game_settings.preferences.decode_tolerance)) on_planning_interrupt();
}

void Mainloop::simulate(double delay) {
    with_state([this, delay] {
        replay({.number = 0, .route = d->solution, .board = d->board.overlay, .pid = d->solution_pid}, delay);
    });
}

void Mainloop::hand_over(PlannedRoute& result) {
    // Numbers start at 1 and only grow, and confirmed routes are counted too.
    result.number = ++d->results_handed;
    d->signals.planned(result);
}

void Mainloop::replay(const PlannedRoute& route, double delay) {
    // The routes due are the main queue's: a pass's fixed route goes there.
    if (!platform::main_queue().is_main_thread()) {
        d->turns.lend([this, &route, delay] { replay(route, delay); });
        return;
    }
    // Once the loop has ended, a route is withdrawn instead of being queued.
    if (d->ended) {
        withdraw(route);
        return;
    }
    d->simulating = true;
    // The route of now: a pass may plan another before the replay starts.
    const std::uint64_t key = ++d->last_due;
    d->due.emplace(key, route);
    post(
        LoopPosts::Kind::step, [this, key] { with_state([this, key] { replay_or_withdraw(key); }); }, delay);
    // simulating clears after the route's run delay plus this delay; for example, a run delay of
    // 2.0 with a delay of 0.1 gives 2.1 seconds.
    fundamental::system::perform([this] { on_delay_simulate_finish(); }, route.route.run_delay() + delay);
}

void Mainloop::replay_or_withdraw(std::uint64_t key) {
    const auto due = d->due.find(key);
    // A key that has already been played, or that end_for_good cleared from d->due, is ignored.
    if (due == d->due.end()) return;
    const PlannedRoute route = std::move(due->second);
    d->due.erase(due);
    // No touch meant for one app lands on another; a window over the game
    // would cut the replay at its first step.
    const bool playable = game_in_front(route.pid) && !g_app_settings.window_shown;
    // On success, replaying and drag record the route, so on_ended_simulate can withdraw it if
    // nothing played and in-drag replanning can start from it.
    if (playable && on_delay_simulate(route.route)) {
        d->replaying = route;
        d->drag = {route.route, route.board};
        return;
    }
    withdraw(route);
}

void Mainloop::withdraw(const PlannedRoute& route) {
    tip(kStatusRouteWithdrawn + route.route.combo_line_message());
    d->signals.withdrawn(route);
}

bool Mainloop::game_in_front(int pid) {
    return Application::instance().in_front(pid);
}

int Mainloop::front_pid() {
    return jailbreak::System::instance().application_pid();
}

bool Mainloop::on_delay_simulate(const Solution& route) {
    // Two or more points make a drag, one point makes a tap, and no points count as played.
    const std::vector<Point> points = route.mapping_to_screen();
    const GamePreferences& preferences = g_game_settings.preferences;
    if (points.size() >= 2) {
        return TouchSender::instance().simulate(points, static_cast<float>(preferences.max_duration),
                                                static_cast<float>(preferences.min_move));
    }
    if (points.size() == 1) return TouchSender::instance().click(points.front());
    return true;
}

void Mainloop::on_delay_simulate_finish() {
    d->simulating = false;
    replay_over();
}

void Mainloop::after_replay(std::function<void()> operation) {
    // Held until replay_over finds both flags clear.
    if (d->simulating || d->touching) {
        d->after_replay.push_back(std::move(operation));
        return;
    }
    operation();
}

void Mainloop::replay_over() {
    // The list is taken whole before posting, so anything added later waits for the next
    // replay_over.
    if (d->simulating || d->touching) return;
    // Posted: the replay's last step may still be running.
    for (auto& operation : std::exchange(d->after_replay, {})) post(LoopPosts::Kind::step, std::move(operation), 0);
}

} // namespace qn
