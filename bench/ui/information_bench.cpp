// The game-information page opened on the emulated TOS while the game's
// save holds battle data of many enemies in one wave, the enemies empty:
// 20,000 (about 60 KB), and 5,000,000 (15 MB, near the largest save the
// system reads). The save read and parsed, the page's text built and drawn
// once, as when the page comes into view. Single-threaded; the time per
// iteration is the time to open the page.
#include "emulator/emulated-device.h"
#include "emulator/installed-apps.h"
#include "qn/core/device.h"
#include "qn/platform/property_list.h"
#include "qn/platform/ui/screen.h"
#include "qn/platform/ui/window.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tweak/interface/pages/game-information-view.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace qn;
using namespace qn::emulator;
namespace ui = qn::platform::ui;

std::string tos_save() {
    for (const InstalledApp& app : installed_apps(GameType::PAD))
        if (app.game == GameType::TOS) return save_file(app);
    return {};
}

// The cache of the battle data: a 32-character header, then the waves.
std::string one_wave_of_empty_enemies(std::int64_t enemies) {
    std::string cache = std::string(32, '#') + "[{\"enemies\":[";
    for (std::int64_t e = 0; e < enemies; ++e) cache += e ? ",{}" : "{}";
    return cache + "]}]";
}

void BM_OpenInformationPage(benchmark::State& state) {
    platform::simulated::Environment environment;
    platform::simulated::TemporaryDeviceRoot root;
    EmulatedDevice device;
    device.shell.launch(GameType::TOS);
    core::Device::instance().set_bundle_path(kSystemBundle);
    const platform::plist::Dictionary save{{"MH_CACHE_RUNTIME_DATA_CURRENT_FLOOR_WAVES", one_wave_of_empty_enemies(state.range(0))}};
    if (!platform::plist::write_file(tos_save(), save)) {
        state.SkipWithError("cannot write the save");
        return;
    }
    const auto window = std::make_shared<ui::Window>(ui::main_screen_bounds());
    window->show();
    for (auto _ : state) {
        GameInformationView page;
        page.view()->set_frame(window->bounds());
        page.layout();
        window->add_subview(page.view());
        ui::Window::display_all();
        page.view()->remove_from_superview();
    }
    core::Device::instance().set_bundle_path("");
}
BENCHMARK(BM_OpenInformationPage)->ArgName("enemies")->Arg(20000)->Arg(5000000)->Unit(benchmark::kMillisecond);

} // namespace
