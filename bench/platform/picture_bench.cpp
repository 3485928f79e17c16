// Memory a picture costs to read when it carries compressed text: a PNG of
// 8 by 8 pixels whose text chunks inflate to 100 MB is read in a few
// megabytes, as the reader passes every ancillary chunk over uninflated.
// peak_rss_growth_MB is how far reading raised the process's peak memory.
#include "qn/platform/host_files.h"
#include "qn/platform/image.h"
#include "tests/support/compressed_text_png.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace image = qn::platform::image;

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The picture, written to a temporary folder once.
fs::path picture_with_text(std::size_t megabytes) {
    const fs::path folder = fs::temp_directory_path() / ("bench-picture-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::string error;
    const fs::path plain = folder / "plain.png";
    image::write_png(plain, cv::Mat(8, 8, CV_8UC4, cv::Scalar(10, 200, 30, 255)), image::Alpha::kept, error);
    const auto bytes = qn::platform::files::read_regular(plain, 1 << 20, qn::platform::files::Links::Follow, error);
    const fs::path path = folder / "text.png";
    qn::platform::files::write_atomically(
        path, qn::test::with_chunks_after_header(bytes.value_or(""), qn::test::compressed_text_chunks(megabytes)), error);
    return path;
}

void BM_PictureCarryingCompressedText(benchmark::State& state) {
    const fs::path path = picture_with_text(static_cast<std::size_t>(state.range(0)));
    const double before = peak_rss_mb();
    std::string error;
    for (auto _ : state) {
        const cv::Mat picture = image::decode_file(path, error);
        if (picture.empty()) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(picture.data);
    }
    state.counters["file_KB"] = static_cast<double>(fs::file_size(path)) / 1024.0;
    state.counters["peak_rss_growth_MB"] = peak_rss_mb() - before;
    state.counters["peak_rss_MB"] = peak_rss_mb();
    fs::remove_all(path.parent_path());
}
BENCHMARK(BM_PictureCarryingCompressedText)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
