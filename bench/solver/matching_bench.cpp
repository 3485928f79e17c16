// One cascade layer as the route search sees it: a fresh result, detection
// and normal scoring, on random 6 x 5 boards. Time per iteration is the
// time per layer.
#include "tweak/model/game-board.h"
#include "tweak/model/settings.h"
#include "tweak/solver/strategy.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

std::vector<qn::Overlay> random_boards(std::size_t count) {
    std::mt19937 random(42);
    std::uniform_int_distribution<int> colour(4, 9);
    std::vector<qn::Overlay> boards(count, qn::Overlay(6, 5));
    for (qn::Overlay& overlay : boards) {
        for (int x = 0; x < 6; ++x) {
            for (int y = 0; y < 5; ++y) overlay.runes[x][y].type = static_cast<qn::RuneType>(colour(random));
        }
        overlay.statistics(false);
    }
    return boards;
}

void run_layers(benchmark::State& state) {
    const std::vector<qn::Overlay> boards = random_boards(1024);
    const qn::GameBoard board;
    const qn::NormalStrategy strategy;
    std::size_t i = 0;
    for (auto _ : state) {
        qn::MatchResult result;
        strategy.matches(result, board, boards[i++ & 1023]);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_NormalLayer(benchmark::State& state) {
    qn::g_game_settings.reset();
    qn::g_game_settings.setup();
    run_layers(state);
}
BENCHMARK(BM_NormalLayer);

// With both pattern scans and their bonuses switched on.
void BM_NormalLayerAllPatterns(benchmark::State& state) {
    qn::g_game_settings.reset();
    qn::g_game_settings.set_attack_pattern(qn::AttackPatternType::Row8);
    qn::g_game_settings.amelioration[0] = true;
    qn::g_game_settings.setup();
    run_layers(state);
    qn::g_game_settings.reset();
}
BENCHMARK(BM_NormalLayerAllPatterns);

} // namespace
