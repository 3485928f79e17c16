// The device window's frames while "Auto" plays TOS on the emulated phone
// (750 x 1334 pixels), drawn through SDL's offscreen video driver: the screen
// taken with its windows, laid into the window's texture and presented,
// scaled to fit the offscreen desktop and at one pixel a pixel. The loop's
// own work between frames, on the virtual clock, is not timed; the
// frames-per-second counter is what the window could show at most.
#include "emulator/emulated-device.h"
#include "emulator/qn-device/device-session.h"
#include "emulator/qn-device/device-window.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tweak/runtime/mainloop.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace qn;
using namespace qn::emulator;

constexpr double kFrameSeconds = 1.0 / 60;

// The loop and the interface controller keep the queues they were first
// built on: one clock for every run.
platform::simulated::Environment& world() {
    static platform::simulated::Environment environment;
    return environment;
}

void BM_WindowFrameWhileTheLoopPlays(benchmark::State& state) {
    cv::setNumThreads(0);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    world();
    platform::simulated::TemporaryDeviceRoot root;
    EmulatedDevice device;
    device.shell.launch(GameType::TOS);
    DeviceSession session(device.shell, SessionOptions{.rounds = 89}, [](const std::string&) {});
    if (const std::string error = session.start(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::string error;
    const auto window = DeviceWindow::open(device.shell, WindowOptions{.pixel_exact = state.range(0) == 1},
                                           [&session] { return !session.poll(); }, [](const std::string&) {}, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        world().time.advance(kFrameSeconds);
        state.ResumeTiming();
        window->draw();
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
    Mainloop::instance().stop();
    world().time.advance(5);
}
BENCHMARK(BM_WindowFrameWhileTheLoopPlays)->ArgName("pixel_exact")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
