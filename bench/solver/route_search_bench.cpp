// The route planner on seeded sets of 100 random 6x5 boards. Built against
// a copy of the solver that counts the routes its search evaluates.
#include "bench/solver/board-set.h"
#include "tweak/model/board-text.h"
#include "tweak/model/game-board.h"
#include "tweak/model/settings.h"
#include "tweak/solver/algorithm-content.h"
#include "tweak/solver/route-counter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>

namespace {

using namespace qn;

struct Strength {
    std::uint16_t width;
    std::uint8_t depth;
    bool powerful;
    bool eight_directions;
};

constexpr Strength kDefault{256, 32, false, false};
constexpr Strength kStrongest{512, 64, true, true};

// The seed of the boards that may already hold matches.
constexpr std::uint32_t kMatchingSetSeed = 20261214;

// The set of bench/solver/boards-100.txt (at rest), or 100 boards that may
// already hold matches.
std::vector<GameBoard> board_set(bool at_rest = true) {
    g_game_settings = GameSettings();
    g_game_settings.game_type = GameType::TOS;
    g_game_settings.setup();
    std::vector<GameBoard> boards;
    const std::uint32_t seed = at_rest ? bench::kBoardSetSeed : kMatchingSetSeed;
    for (const std::string& line : bench::random_boards(seed, 100, at_rest)) {
        std::string error;
        GameBoard& board = boards.emplace_back();
        board_text::parse(line, board.overlay, error);
    }
    return boards;
}

// Plans every board of a set; reports the median and 95th-percentile plan
// time, the processor time per board over both threads, the routes the
// search evaluated per second of processor time (per core), and the share
// of boards planned up to their combo estimate.
void plan_board_set(benchmark::State& state, Strength strength, bool at_rest) {
    const std::vector<GameBoard> boards = board_set(at_rest);
    g_game_settings.preferences.algorithm_complexity = strength.width;
    g_game_settings.preferences.max_depth = strength.depth;
    g_game_settings.powerful = strength.powerful;
    g_game_settings.allow_extend_dir = strength.eight_directions;
    VHAlgorithmContent& engine = VHAlgorithmContent::instance();
    std::vector<double> milliseconds;
    double reached = 0;
    const std::uint64_t routes_start = g_evaluated_routes.load();
    // Processor time of all threads: what the plans cost whatever else the machine runs.
    const std::clock_t processor_start = std::clock();
    for (auto _ : state) {
        for (const GameBoard& board : boards) {
            const Solution s = engine.soluaton(board, ++g_algorithm_index);
            milliseconds.push_back(s.algorithm_time * 1000.0);
            if (s.combo() >= board.overlay.max_combo) ++reached;
        }
    }
    const double processor_ms = 1000.0 * static_cast<double>(std::clock() - processor_start) / CLOCKS_PER_SEC;
    const auto routes = static_cast<double>(g_evaluated_routes.load() - routes_start);
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["cpu_ms_per_board"] = processor_ms / static_cast<double>(milliseconds.size());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p95_ms"] = milliseconds[milliseconds.size() * 95 / 100];
    state.counters["routes_per_core_s"] = routes / (processor_ms / 1000.0);
    state.counters["reached_share"] = reached / static_cast<double>(milliseconds.size());
}
BENCHMARK_CAPTURE(plan_board_set, default_width256_depth32_4dirs, kDefault, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(plan_board_set, strongest_width512_depth64_powerful_8dirs, kStrongest, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(plan_board_set, default_boards_with_matches, kDefault, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(plan_board_set, strongest_boards_with_matches, kStrongest, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One child of the search on one core: a full copy of its parent, one move
// and the simulation of its whole cascade. Parents are random routes of up
// to 31 moves on the boards of the set.
void evaluate_child(benchmark::State& state) {
    const std::vector<GameBoard> boards = board_set();
    VHAlgorithmContent& engine = VHAlgorithmContent::instance();
    struct Parent {
        const GameBoard* board;
        Solution route;
        DirectionType next;
    };
    std::vector<Parent> parents;
    std::mt19937 random(7);
    for (const GameBoard& board : boards) {
        for (int n = 0; n < 16; ++n) {
            Solution route;
            route.overlay = board.overlay;
            route.set_begin(Cursor(static_cast<std::uint8_t>(random() % 6), static_cast<std::uint8_t>(random() % 5)));
            const int length = static_cast<int>(random() % 32);
            std::vector<DirectionType> allowed;
            for (int step = 0; step <= length; ++step) {
                allowed.clear();
                for (int d = 0; d < 8; d += 2) {
                    const auto direction = static_cast<DirectionType>(d);
                    if (engine.can_move_cursor_in_solution(route, direction)) allowed.push_back(direction);
                }
                const DirectionType direction = allowed[random() % allowed.size()];
                if (step == length) {
                    parents.push_back({&board, route, direction});
                } else {
                    engine.set_move_cursor_in_solution(route, direction);
                }
            }
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const Parent& parent = parents[i++ % parents.size()];
        Solution child = parent.route;
        engine.set_move_cursor_in_solution(child, parent.next);
        engine.evaluate_solution(*parent.board, child);
        benchmark::DoNotOptimize(child.weight);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(evaluate_child);

} // namespace
