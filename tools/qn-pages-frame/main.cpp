// qn-pages-frame: writes each setting page, as the emulated screen shows it
// over TOS, as a PNG (the pictures in docs/).
#include "tools/qn-pages-frame/pages-frame.h"

#include "command-line/arguments.h"
#include "command-line/exit-status.h"
#include "command-line/counted.h"
#include "command-line/output-folder.h"
#include "command-line/wording.h"
#include "emulator/emulated-device.h"
#include "emulator/installed-apps.h"
#include "emulator/render/screenshot-render.h"
#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"
#include "tools/temporary-device.h"
#include "tweak/interface/pages/setting-pages.h"
#include "tweak/interface/preferences.h"
#include "tweak/interface/setting-view-container.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/ui-handler.h"

#include <algorithm>
#include <filesystem>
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

// kFoundFault when the page could not be drawn or shows a character no
// font has, kBadInput when its file could not be written.
int write_page(qn::emulator::DeviceShell& shell, const std::string& page, const std::filesystem::path& file) {
    const cv::Mat frame = qn::tools::draw_setting_page(shell, page);
    if (frame.empty()) {
        qn::command_line::complain("qn-pages-frame", "no page " + page + " on the setting screen");
        return qn::command_line::kFoundFault;
    }
    const auto& shown = qn::UIHandler::instance().bridge().setting()->setting();
    if (const int missing = qn::tools::missing_glyphs(*shown->view()); missing > 0) {
        qn::command_line::complain("qn-pages-frame", page + " shows " +
                                                         qn::command_line::counted(static_cast<std::size_t>(missing),
                                                                                   "character", "characters") +
                                                         " no font has");
        return qn::command_line::kFoundFault;
    }
    if (std::string error; !qn::emulator::save_png(file, frame, error)) {
        qn::command_line::complain("qn-pages-frame", "cannot write " + error);
        return qn::command_line::kBadInput;
    }
    return qn::command_line::kDone;
}

// Opens the setting screen on a device of its own and writes every page,
// while files can be written: the first that cannot ends the work. The
// overlay's windows are released and the device shut down on return.
int write_pages(qn::platform::simulated::VirtualTime& time, const std::filesystem::path& folder) {
    qn::emulator::EmulatedDevice device(qn::emulator::DeviceConfig{.seed = 1});
    if (!device.shell.launch(qn::GameType::TOS)) return qn::command_line::kFoundFault;
    registerSettingPages();
    qn::UIHandler& handler = qn::UIHandler::instance();

    // Open, with time for the banner to fill, as a person sees the screen.
    const auto open = [&] {
        handler.activate();
        time.advance(0.5);
    };
    int status = qn::command_line::kDone;
    const auto write = [&](const std::string& page, const std::string& name) {
        if (status != qn::command_line::kBadInput) status = std::max(status, write_page(device.shell, page, folder / name));
    };
    set_language("en");
    open();
    for (const char* page : kPages) write(page, std::string(page) + ".png");
    handler.deactivate();
    set_language("zh-Hant");
    open();
    write("NormalSettingView", "NormalSettingView-zh-Hant.png");
    handler.release_windows();
    return status;
}

} // namespace

int main(int argc, char** argv) {
    qn::command_line::survive_file_size_limit();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto status = qn::command_line::help_or_unknown_option(arguments, kUsage, "qn-pages-frame")) return *status;
    if (arguments.size() != 1) return qn::command_line::refuse_usage("qn-pages-frame", "needs one DIR");
    const std::filesystem::path folder = arguments.front();
    return qn::tools::on_temporary_device("qn-pages-frame", [&] {
        if (std::string error; !qn::command_line::make_output_folder(folder, error)) {
            qn::command_line::complain("qn-pages-frame", error);
            return int{qn::command_line::kBadInput};
        }
        qn::platform::simulated::Environment env;
        const int status = write_pages(env.time, folder);
        // Nothing runs on the main queue once its clock is gone, nor beside
        // the static objects as they go.
        qn::platform::end_main_queue();
        return status;
    });
}
