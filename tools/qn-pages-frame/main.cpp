// qn-pages-frame: writes each setting page, as the emulated screen shows it
// over TOS, as a PNG (the pictures in docs/).
#include "tools/qn-pages-frame/pages-frame.h"

#include "emulator/emulated-device.h"
#include "emulator/installed-apps.h"
#include "emulator/render/screenshot-render.h"
#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"
#include "tools/arguments.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tweak/interface/pages/setting-pages.h"
#include "tweak/interface/preferences.h"
#include "tweak/interface/setting-view-container.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/ui-handler.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: qn-pages-frame DIR\n"
    "\n"
    "Opens the setting screen over TOS on the emulated device and writes each\n"
    "page into DIR as PAGE.png with the English texts, and the Normal page as\n"
    "NormalSettingView-zh-Hant.png with the Traditional Chinese ones. Fails when\n"
    "a page shows a character no font has.\n";

constexpr const char* kPages[] = {"NormalSettingView", "GameSettingView",   "WeightSettingView",
                                  "Weight2SettingView", "RunningSettingView", "DCSettingView",
                                  "BabylonSettingView", "FunctionSettingView", "GameInformationView",
                                  "AboutSettingView"};

void set_language(const std::string& language) {
    app_preference().setContent(QNPreferences::Dictionary{{"KeyLanguage", language}});
    app_preference().reset(false);
}

// False when the page could not be drawn, its file written or a glyph is missing.
bool write_page(qn::emulator::DeviceShell& shell, const std::string& page, const std::filesystem::path& file) {
    const cv::Mat frame = qn::tools::draw_setting_page(shell, page);
    if (frame.empty()) {
        std::cerr << "qn-pages-frame: no page " << page << " on the setting screen\n";
        return false;
    }
    const auto& shown = qn::UIHandler::instance().bridge().setting()->setting();
    if (const int missing = qn::tools::missing_glyphs(*shown->view()); missing > 0) {
        std::cerr << "qn-pages-frame: " << page << " shows " << missing << " characters no font has\n";
        return false;
    }
    if (!qn::emulator::save_png(file, frame)) {
        std::cerr << "qn-pages-frame: cannot write " << file << "\n";
        return false;
    }
    return true;
}

// Opens the setting screen on a device of its own and writes every page;
// the overlay's windows are released and the device shut down on return.
bool write_pages(qn::platform::simulated::VirtualTime& time, const std::filesystem::path& folder) {
    qn::platform::simulated::TemporaryDeviceRoot root;
    qn::emulator::EmulatedDevice device(qn::emulator::DeviceConfig{.seed = 1});
    if (!device.shell.launch(qn::GameType::TOS)) return false;
    registerSettingPages();
    qn::UIHandler& handler = qn::UIHandler::instance();

    // Open, with time for the banner to fill, as a person sees the screen.
    const auto open = [&] {
        handler.activate();
        time.advance(0.5);
    };
    bool written = true;
    set_language("en");
    open();
    for (const char* page : kPages) written = write_page(device.shell, page, folder / (std::string(page) + ".png")) && written;
    handler.deactivate();
    set_language("zh-Hant");
    open();
    written = write_page(device.shell, "NormalSettingView", folder / "NormalSettingView-zh-Hant.png") && written;
    handler.release_windows();
    return written;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto status = qn::tools::help_or_unknown_option(arguments, kUsage, "qn-pages-frame")) return *status;
    if (arguments.size() != 1) {
        std::cerr << kUsage;
        return qn::tools::kBadInput;
    }
    const std::filesystem::path folder = arguments.front();
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    qn::platform::simulated::Environment env;
    const bool written = write_pages(env.time, folder);
    // Nothing runs on the main queue once its clock is gone, nor beside the
    // static objects as they go.
    qn::platform::end_main_queue();
    return written ? 0 : 1;
}
