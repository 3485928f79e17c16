// qn-controls-frame: writes the overlay's drawn controls, as the emulated
// screen shows them, as a PNG (the picture in docs/).
#include "tools/qn-controls-frame/controls-frame.h"

#include "emulator/render/screenshot-render.h"
#include "tweak/interface/language-manager.h"
#include "tweak/interface/preferences.h"

#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage =
    "usage: qn-controls-frame FILE.png\n"
    "\n"
    "Writes the overlay's drawn controls as the emulated screen shows them:\n"
    "a titled group of plain and light switches, buttons (\"Save\" held\n"
    "down, \"Default\" disabled) and the six rows of attack pattern and\n"
    "priority, in English.\n";

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string_view(argv[1]) == "--help") {
        std::cerr << kUsage;
        return argc == 2 ? 0 : 2;
    }

    qn::platform::simulated::Environment env;
    qn::platform::simulated::TemporaryDeviceRoot root;
    qn::platform::simulated::WindowScreen screen;
    const qn::platform::ScopedServices installed{
        qn::platform::Services{.window_server = &screen.server_for(1)}};
    app_preference().setContent(QNPreferences::Dictionary{{"KeyLanguage", std::string("en")}});
    LanguageManager::instance().initDictionary();

    if (!qn::emulator::save_png(argv[1], qn::tools::draw_controls_frame(screen))) {
        std::cerr << "qn-controls-frame: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
