// The route planner on the seeded set of 100 random 6x5 boards.
#include "bench/solver/board-set.h"
#include "tweak/model/board-text.h"
#include "tweak/model/game-board.h"
#include "tweak/model/settings.h"
#include "tweak/solver/algorithm-content.h"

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

std::vector<GameBoard> board_set() {
    g_game_settings = GameSettings();
    g_game_settings.game_type = GameType::TOS;
    g_game_settings.setup();
    std::vector<GameBoard> boards;
    for (const std::string& line : bench::random_boards(bench::kBoardSetSeed, 100)) {
        std::string error;
        GameBoard& board = boards.emplace_back();
        board_text::parse(line, board.overlay, error);
    }
    return boards;
}

// Plans every board of the set; reports the median and 95th-percentile
// plan time, the processor time per board over both threads, and the share
// of boards planned up to their combo estimate.
void plan_board_set(benchmark::State& state, Strength strength) {
    const std::vector<GameBoard> boards = board_set();
    g_game_settings.preferences.algorithm_complexity = strength.width;
    g_game_settings.preferences.max_depth = strength.depth;
    g_game_settings.powerful = strength.powerful;
    g_game_settings.allow_extend_dir = strength.eight_directions;
    VHAlgorithmContent& engine = VHAlgorithmContent::instance();
    std::vector<double> milliseconds;
    double reached = 0;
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
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["cpu_ms_per_board"] = processor_ms / static_cast<double>(milliseconds.size());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["p95_ms"] = milliseconds[milliseconds.size() * 95 / 100];
    state.counters["reached_share"] = reached / static_cast<double>(milliseconds.size());
}
BENCHMARK_CAPTURE(plan_board_set, default_width256_depth32_4dirs, Strength{256, 32, false, false})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(plan_board_set, strongest_width512_depth64_powerful_8dirs, Strength{512, 64, true, true})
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
