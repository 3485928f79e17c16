/*
 * The route planner's search entry points: each search takes the entry lock, resets the thread
 * pool and builds a fresh strategy from the board before seeding routes. With a target combo
 * count, every movable cell seeds one frontier that a single beam loop searches. Without one, the
 * seeds are split between two pool states by column parity and searched in parallel, and a missed
 * goal triggers one wider, deeper retry. The beam loop ends when g_algorithm_index moves past the
 * search's generation, when the pool stops that generation, when the estimate is reached, or when
 * evolution runs dry.
 */
#include "tweak/solver/algorithm-content.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/time-sayer.h"
#include "tweak/model/settings.h"
#include "tweak/solver/algorithm-content-private.h"
#include "tweak/solver/solution-order.h"

#include <algorithm>
#include <exception>

namespace qn {

using fundamental::Debug;

// A function-local static, built on the first call and shared by every caller afterwards.
VHAlgorithmContent& VHAlgorithmContent::instance() {
    static VHAlgorithmContent engine;
    return engine;
}

VHAlgorithmContent::VHAlgorithmContent() : d(std::make_unique<PRIVATE>()) {}

VHAlgorithmContent::~VHAlgorithmContent() = default;

Solution VHAlgorithmContent::start_solution(const GameBoard& board, std::uint64_t index) const {
    Solution start;
    start.algorithm_index = index;
    start.overlay = board.overlay;
    return start;
}

void VHAlgorithmContent::solve_board_step(SolveState& state, std::uint64_t index) {
    const GameSettings& settings = g_game_settings;
    Debug& log = Debug::instance();
    const bool powerful = settings.powerful;
    int steps = settings.preferences.max_depth;
    // Powerful steps each run four rounds, so the depth in generations is kept: a max_depth of 48
    // gives 12 steps of 4 rounds.
    if (powerful) {
        log.message(3, "powerful alogrithm");
        steps /= 4;
    }
    const int target = settings.target_combo;
    // An early stop at the estimated maximum applies only to default settings with no target and
    // the normal strategy.
    const bool stop_at_estimate =
        settings.all_default && target == 0 && settings.algorithm_strategy == AlgorithmStrategyType::Normal;
    // Stands for "target - 1 combos" in the probe for a route short of the target.
    Solution probe;
    // A target of 5 gives a probe with 4 matches, one fewer than the target.
    for (int i = 1; i < target; ++i) probe.matches.push_back(Match{});

    state.fronts.clear();
    for (int step = 0; step < steps; ++step) {
        // Checked before every step: a newer planning breaks out, which still sorts the routes,
        // while the returns below skip the sort.
        const std::uint64_t current = g_algorithm_index.load();
        if (index != current) {
            log.message(3, "planning index error %ld not %ld, cancel...", static_cast<long>(index),
                        static_cast<long>(current));
            break;
        }
        std::vector<Solution>& solutions = state.solutions;
        if (solutions.empty()) {
            log.message(3, "sols is empty, reject this planning.");
            return;
        }
        if (target != 0) {
            // Moves the first route the compare places after the probe to the front, unless it
            // already is the front or there is none.
            const auto shorter = std::upper_bound(solutions.begin(), solutions.end(), probe,
                                                  match_combo_compare_solution);
            if (shorter != solutions.end() && shorter != solutions.begin()) std::swap(*shorter, solutions.front());
        }
        const auto generation = static_cast<std::size_t>(step);
        state.fronts.push_back(solutions.front());
        // Another pool state that reached its estimate at this generation ends this one too,
        // through stop_at below.
        if (d->pool.stops_at(generation)) {
            log.message(3, "algorithm multi stop...");
            return;
        }
        if (stop_at_estimate && state.max_combo()) {
            d->pool.stop_at(generation);
            log.message(3, "algorithm reach combo %d max combo %d", static_cast<int>(state.solution().combo()),
                        static_cast<int>(state.board.overlay.max_combo));
            return;
        }
        if (powerful) {
            if (!evolve_most_solutions(state.board, state, 4)) break;
        } else if (!evolve_solutions(state.board, state)) {
            log.message(3, "%s", state.solution().combo_message().c_str());
            break;
        }
    }
    // Runs after a cancelled planning or an exhausted evolution, but not after the early returns
    // above.
    std::stable_sort(state.solutions.begin(), state.solutions.end(), desc_compare_solution);
}

// Only std::exception is caught and logged; anything else still propagates to the caller.
void VHAlgorithmContent::safe_solve_board_step(SolveState& state, std::uint64_t index) {
    try {
        solve_board_step(state, index);
    } catch (const std::exception& error) {
        Debug::instance().exception(error);
    }
}

namespace {

// Start routes in cell order, column by column.
template <typename Place>
void place_start_routes(const GameBoard& board, const Solution& start, Place place) {
    const Overlay& overlay = board.overlay;
    for (std::uint8_t col = 0; col < overlay.cols; ++col) {
        for (std::uint8_t row = 0; row < overlay.rows; ++row) {
            const Cursor cell(col, row);
            if (!overlay.rune(cell).movable) continue;
            Solution route = start;
            route.set_begin(cell);
            place(cell, route);
        }
    }
}

} // namespace

Solution VHAlgorithmContent::soluaton(const GameBoard& board, std::uint64_t index, bool retried) {
    // The retry further down calls this overload again while the lock is held, which is why the
    // mutex is recursive.
    const std::lock_guard entered(d->entry);
    fundamental::TimeSayer timer("soluaton");
    Debug& log = Debug::instance();
    d->pool.reset();
    d->strategy = VHAlgorithmStrategy::create(board);
    const Solution start = start_solution(board, index);

    if (g_game_settings.target_combo != 0) {
        log.message(3, "normal algorithm");
        SolveState state;
        state.board = board;
        place_start_routes(board, start, [&](const Cursor&, const Solution& route) {
            state.solutions.push_back(route);
        });
        safe_solve_board_step(state, index);
        Solution result = state.solution();
        result.algorithm_time = timer.elapsed();
        log.message(3, "analysis elapsed : %.6f", result.algorithm_time);
        return result;
    }

    log.message(3, "mutil-thread algorithm");
    MultiThreadPool& pool = d->pool;
    for (SolveState& state : pool.states) state.board = board;
    place_start_routes(board, start, [&](const Cursor& cell, const Solution& route) {
        // Odd columns go to state 0 and even ones to state 1: on six columns, 1, 3 and 5 seed
        // state 0, while 0, 2 and 4 seed state 1.
        pool.states[cell.col % 2 == 1 ? 0 : 1].solutions.push_back(route);
    });
    pool.run([&](SolveState& state) { safe_solve_board_step(state, index); });
    Solution result = pool.result();
    // The retry passes retried as true, so there is at most one second run.
    if (retried || result.solved) {
        result.algorithm_time = timer.elapsed();
        return result;
    }

    // The goal was missed: once more, wider, deeper, in eight directions.
    const double first_run = timer.elapsed();
    const ScopedGameSettings scope;
    GameSettings& settings = g_game_settings;
    settings.powerful = true;
    // Raised only, never lowered: a complexity of 256 becomes 384, while 500 stays 500.
    settings.preferences.algorithm_complexity = std::max<std::uint16_t>(settings.preferences.algorithm_complexity, 384);
    settings.preferences.max_depth = std::max<std::uint8_t>(settings.preferences.max_depth, 48);
    settings.allow_extend_dir = true;
    Solution retry = soluaton(board, index, true);
    // The reported time covers both runs.
    retry.algorithm_time += first_run;
    return retry;
}

Solution VHAlgorithmContent::soluaton(const GameBoard& board, const Cursor& start, std::uint64_t index) {
    const std::lock_guard entered(d->entry);
    fundamental::TimeSayer timer("soluaton");
    d->pool.reset();
    d->strategy = VHAlgorithmStrategy::create(board);
    SolveState state;
    state.board = board;
    // A cell off the board has no route: moving from it would leave the storage.
    if (start.valid(board.overlay.cols, board.overlay.rows)) {
        Solution route = start_solution(board, index);
        route.set_begin(start);
        state.solutions.push_back(route);
    }
    safe_solve_board_step(state, index);
    Solution result = state.solution();
    result.algorithm_time = timer.elapsed();
    return result;
}

} // namespace qn
