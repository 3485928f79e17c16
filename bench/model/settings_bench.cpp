/*
 * Times two uses of the game settings: a push, a change to layout.rows and a pop on the global
 * settings, and setup() of a fresh local GameSettings with the Row8 attack pattern chosen once
 * before the loop.
 */
#include "tweak/model/settings.h"

#include <benchmark/benchmark.h>

namespace {

// The planners bracket every temporary change with push and pop.
void BM_PushPop(benchmark::State& state) {
    for (auto _ : state) {
        qn::g_game_settings.push();
        qn::g_game_settings.layout.rows = 8;
        qn::g_game_settings.pop();
        benchmark::DoNotOptimize(qn::g_game_settings.layout.rows);
    }
}
BENCHMARK(BM_PushPop);

void BM_Setup(benchmark::State& state) {
    qn::GameSettings settings;
    settings.set_attack_pattern(qn::AttackPatternType::Row8);
    for (auto _ : state) {
        settings.setup();
        benchmark::DoNotOptimize(settings.weight[5][6]);
    }
}
BENCHMARK(BM_Setup);

} // namespace
