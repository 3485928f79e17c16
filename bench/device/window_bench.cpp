// The device window's frames while "Auto" plays TOS on the emulated phone
// (750 x 1334 pixels), and its beats over a still screen, through SDL's
// offscreen video driver: a frame is the screen taken with its windows,
// laid into the window's texture and presented, scaled to fit the
// offscreen desktop and at one pixel a pixel. The loop's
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

// TOS in front of the emulated device, on the one clock, drawn through
// SDL's offscreen driver.
struct Scene {
    Scene() { device.shell.launch(GameType::TOS); }

    // The window over the device, or null with the benchmark skipped.
    std::unique_ptr<DeviceWindow> window(benchmark::State& state, WindowOptions options, DeviceWindow::Watch watch) {
        std::string error;
        auto opened = DeviceWindow::open(device.shell, options, std::move(watch), [](const std::string&) {}, error);
        if (!opened) state.SkipWithError(error.c_str());
        return opened;
    }

    // The clock and the driver before the device.
    static platform::simulated::Environment& offscreen_world() {
        cv::setNumThreads(0);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        return world();
    }

    platform::simulated::Environment& clock = offscreen_world();
    platform::simulated::TemporaryDeviceRoot root;
    EmulatedDevice device;
};

void BM_WindowFrameWhileTheLoopPlays(benchmark::State& state) {
    Scene scene;
    DeviceSession session(scene.device.shell, SessionOptions{.rounds = 89}, [](const std::string&) {});
    if (const std::string error = session.start(); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto window = scene.window(state, WindowOptions{.pixel_exact = state.range(0) == 1},
                                     [&session] { return !session.poll(); });
    if (!window) return;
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

// A beat of the window over a still screen (TOS at rest, its launch banner
// gone, no loop): the session looks in and the screen is looked at, and
// no frame is drawn. At 60 beats a second the window takes 60 times its
// CPU time of a core.
void BM_WindowBeatOverAStillScreen(benchmark::State& state) {
    Scene scene;
    world().time.advance(5);
    const auto window = scene.window(state, WindowOptions{}, [] { return false; });
    if (!window) return;
    window->beat(); // the first frame
    for (auto _ : state) window->beat();
}
BENCHMARK(BM_WindowBeatOverAStillScreen)->Unit(benchmark::kMicrosecond);

} // namespace
