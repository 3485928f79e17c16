// Cost of reading an image archive, per element: it stays the same from ten
// thousand elements to a million, as parsing grows linearly with the text.
#include "qn/opencv/image-binary-archiver.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

namespace {

// The allocator keeps what each iteration frees, and each size runs for at
// least two seconds, so that every size measures the reading rather than
// the host's paging: memory freshly taken from the system is faulted in,
// which a single iteration of the largest size would be left to bear.
const bool kKeepFreedMemory = mallopt(M_MMAP_THRESHOLD, 1 << 30) && mallopt(M_TRIM_THRESHOLD, 1 << 30);

// {"tos": [{}, {}, ...]}: an object per element, under one key.
std::string empty_objects(std::int64_t elements) {
    std::string text = "{\"tos\": [{}";
    for (std::int64_t i = 1; i < elements; ++i) text += ",{}";
    return text + "]}";
}

// {"tos": {"t0": {"array": ["..."]}, "t1": ...}}: a key with one template
// per element, as a built archive holds them.
std::string keyed_templates(std::int64_t elements) {
    const std::string blob = "CAAIABgAAAEAAA" + std::string(342, 'A');
    std::string text = "{\"tos\": {";
    for (std::int64_t i = 0; i < elements; ++i)
        text += (i > 0 ? ", \"t" : "\"t") + std::to_string(i) + "\": {\"array\": [\"" + blob + "\"]}";
    return text + "}}";
}

void read_archive(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        qn::opencv::ImageBinaryDeserializer archive;
        archive.set_json(text);
        benchmark::DoNotOptimize(archive.get("tos.t0"));
    }
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ArchiveOfEmptyObjects(benchmark::State& state) { read_archive(state, empty_objects(state.range(0))); }
BENCHMARK(BM_ArchiveOfEmptyObjects)->RangeMultiplier(10)->Range(10'000, 1'000'000)->MinTime(2)->Unit(benchmark::kMillisecond);

void BM_ArchiveOfKeyedTemplates(benchmark::State& state) { read_archive(state, keyed_templates(state.range(0))); }
// A million templates would pass the archive's 64 MiB.
BENCHMARK(BM_ArchiveOfKeyedTemplates)->RangeMultiplier(10)->Range(1'000, 100'000)->MinTime(2)->Unit(benchmark::kMillisecond);

} // namespace
