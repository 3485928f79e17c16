// Cost of classifying one cell: a colour table scanned to its end, and the
// TOS template stage with every list consulted and no template matching,
// with the system's archive and with the costliest ones the template caps
// let through.
#include "tweak/model/block-trait.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/color-rune-analyses.h"
#include "tweak/recognition/tos-rune-analysis.h"

#include "qn/opencv/blob.h"
#include "qn/opencv/template-count.h"

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <algorithm>

namespace {

using namespace qn;

cv::Mat random_cell(cv::RNG& random, cv::Size size = {8, 8}) {
    cv::Mat cell(size, CV_8UC4);
    random.fill(cell, cv::RNG::UNIFORM, cv::Scalar::all(0), cv::Scalar::all(256));
    return cell;
}

// The TOS classifier with as many templates per list as a full archive has.
class FullTOS : public TOSRuneAnalysis {
public:
    FullTOS() : TOSRuneAnalysis(GameType::TOS) {
        cv::RNG random(7);
        const std::pair<std::vector<RuneFilter>*, int> lists[] = {
            {&normal_runes, 20}, {&sp_runes, 45}, {&mono_runes, 13}, {&freeze_runes, 52},
            {&burn_runes, 13},   {&lightning_runes, 26}};
        for (const auto& [list, count] : lists)
            for (int i = 0; i < count; ++i)
                list->emplace_back(opencv::cv2str(random_cell(random)), Rune(RuneType::Fire, PriorityType::Normal, false, true));
    }
};

// A cell of random pixels, which no template matches, classified.
void classify_random_cell(benchmark::State& state, const RuneAnalysis& analysis) {
    cv::RNG random(11);
    BlockTrait cell;
    cell.mat() = random_cell(random);
    for (auto _ : state) {
        Rune rune;
        analysis.analysis(cell, rune);
        benchmark::DoNotOptimize(rune);
    }
}

void BM_PadColorTableNoRowMatches(benchmark::State& state) {
    g_app_settings.screen_class = 7;
    const auto pad = factory_pad_rune_analysis();
    BlockTrait cell;
    cell.color() = RGB(31.0, 31.0, 1.0);
    for (auto _ : state) {
        Rune rune;
        pad->analysis(cell, rune);
        benchmark::DoNotOptimize(rune);
    }
}
BENCHMARK(BM_PadColorTableNoRowMatches);

void BM_TosTemplateStageAllListsNoMatch(benchmark::State& state) {
    g_game_settings.tos.monochrome = true;
    g_game_settings.tos.frozen_runes = true;
    g_game_settings.dynamic_analysis = true;
    classify_random_cell(state, FullTOS());
}
BENCHMARK(BM_TosTemplateStageAllListsNoMatch)->Unit(benchmark::kMicrosecond);

// The TOS classifier with as many templates of one size as the caps let
// through: 2048, or as many as fit in the pixels an archive may hold.
class CappedTOS : public TOSRuneAnalysis {
public:
    explicit CappedTOS(cv::Size size) : TOSRuneAnalysis(GameType::TOS) {
        cv::RNG random(5);
        const auto count = std::min(opencv::kMaxTemplates, opencv::kMaxTemplatePixels / size.area());
        for (std::size_t i = 0; i < count; ++i)
            normal_runes.emplace_back(opencv::cv2str(random_cell(random, size)), Rune(RuneType::Fire, PriorityType::Normal, false, true));
    }
};

// Per cell; a board of TOS reads 30 cells, 48 in the eight-row mode.
void BM_TosTemplateStageAtTheCaps(benchmark::State& state) {
    classify_random_cell(state, CappedTOS(cv::Size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))));
}
BENCHMARK(BM_TosTemplateStageAtTheCaps)
    ->ArgNames({"cols", "rows"})
    ->Args({8, 8})
    ->Args({1, 32})
    ->Args({32, 1})
    ->Args({32, 32})
    ->Unit(benchmark::kMillisecond);

} // namespace
