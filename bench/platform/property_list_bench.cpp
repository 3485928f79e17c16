// Cost of reading a property list's references, per reference: it stays the
// same from ten thousand "&amp;" in a string to a million, as the reader
// decodes them in one pass.
#include "qn/platform/property_list.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// <plist><string>&amp;&amp;...</string></plist>
std::string ampersands(std::int64_t references) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><string>";
    for (std::int64_t i = 0; i < references; ++i) xml += "&amp;";
    return xml + "</string></plist>\n";
}

void BM_StringOfReferences(benchmark::State& state) {
    const std::string xml = ampersands(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(qn::platform::plist::parse(xml));
    state.counters["per_reference"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StringOfReferences)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
