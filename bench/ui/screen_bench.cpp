// The interface toolkit on the emulated phone (750 x 1334 pixels): a frame
// of the TOS game with a full-screen window of thirty controls over it, and
// one touch from the glass to a control. Single-threaded; the time per
// iteration is the time per frame or per touch.
#include "emulator/emulated-device.h"
#include "emulator/finger-events.h"
#include "qn/platform/services.h"
#include "qn/platform/ui/button.h"
#include "qn/platform/ui/label.h"
#include "qn/platform/ui/page_control.h"
#include "qn/platform/ui/screen.h"
#include "qn/platform/ui/segmented_control.h"
#include "qn/platform/ui/window.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <benchmark/benchmark.h>
#include <opencv2/core/utility.hpp>

#include <memory>
#include <string>

namespace {

using namespace qn;
using namespace qn::emulator;
namespace ui = qn::platform::ui;

// Ten rows of a button, a label and a segmented control, under the board.
struct World {
    World() {
        cv::setNumThreads(0);
        device.shell.launch(GameType::TOS);
        window = std::make_shared<ui::Window>(ui::main_screen_bounds());
        window->set_level(ui::window_level::status_bar - 10);
        for (int row = 0; row < 10; ++row) {
            const double y = 20 + row * 28;
            auto button = std::make_shared<ui::Button>(ui::Rect{10, y, 100, 24});
            button->set_title("Button " + std::to_string(row));
            button->set_border_width(1);
            button->add_target(ui::ControlEvent::touch_up_inside, [this](ui::Control&, const ui::Event*) { ++presses; });
            auto label = std::make_shared<ui::Label>(ui::Rect{120, y, 110, 24});
            label->set_text("Label " + std::to_string(row));
            auto segments = std::make_shared<ui::SegmentedControl>(std::vector<std::string>{"-", "Auto", "+"},
                                                                   ui::Rect{240, y, 125, 24});
            segments->set_selected_index(row % 3);
            window->add_subview(button);
            window->add_subview(label);
            window->add_subview(segments);
        }
        target = window->subviews().front().get();
        window->show();
        environment.time.advance(0);
    }

    platform::simulated::Environment environment;
    platform::simulated::TemporaryDeviceRoot root;
    EmulatedDevice device;
    std::shared_ptr<ui::Window> window;
    ui::View* target = nullptr;
    int presses = 0;
};

// The screen as the device shows it: the game drawn, the window drawn
// again after a change, both composed.
void BM_ScreenshotWithWindow(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.target->set_needs_display();
        benchmark::DoNotOptimize(world.device.shell.screenshot());
    }
}
BENCHMARK(BM_ScreenshotWithWindow)->Unit(benchmark::kMillisecond);

// The window drawn after a change and laid over the game's picture.
void BM_ComposeFrame(benchmark::State& state) {
    World world;
    const cv::Mat game = world.device.shell.screenshot();
    const double width = world.device.shell.screen().width;
    for (auto _ : state) {
        cv::Mat frame = game.clone();
        world.target->set_needs_display();
        ui::Window::display_all();
        world.device.shell.windows().compose(frame, width);
        benchmark::DoNotOptimize(frame.data);
    }
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMillisecond);

// One touch on a button, from the digitizer event through the hit test to
// the button's action; a down and an up per iteration.
void BM_TouchOnControl(benchmark::State& state) {
    World world;
    const Point centre(60, 32);
    const platform::Screen screen = world.device.shell.screen();
    const auto down = finger_event(FingerPhase::down, centre, screen);
    const auto up = finger_event(FingerPhase::up, centre, screen);
    for (auto _ : state) {
        world.device.shell.touch(down);
        world.device.shell.touch(up);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    if (world.presses != static_cast<int>(state.iterations())) state.SkipWithError("the button missed presses");
}
BENCHMARK(BM_TouchOnControl)->Unit(benchmark::kMicrosecond);

} // namespace
