// qn-controls-frame: writes the overlay's drawn controls, as the emulated
// screen shows them, as a PNG (the picture in docs/).
#include "tools/qn-controls-frame/controls-frame.h"

#include "command-line/arguments.h"
#include "command-line/exit-status.h"
#include "command-line/output-folder.h"
#include "command-line/wording.h"
#include "emulator/render/screenshot-render.h"
#include "tools/temporary-device.h"
#include "tweak/interface/language-manager.h"
#include "tweak/interface/preferences.h"

#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"

#include <filesystem>
#include <string>
#include <vector>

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
    qn::command_line::survive_file_size_limit();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto status = qn::command_line::help_or_unknown_option(arguments, kUsage, "qn-controls-frame")) return *status;
    if (arguments.size() != 1) return qn::command_line::refuse_usage("qn-controls-frame", "needs one FILE.png");
    const std::filesystem::path file = arguments.front();

    // All the work runs inside on_temporary_device, and the lambda's int is what main returns.
    return qn::tools::on_temporary_device("qn-controls-frame", [&] {
        // The output file's folder is made first; a failure there ends the run with kBadInput
        // before any drawing starts.
        if (std::string error; !qn::command_line::make_output_folder(file.parent_path(), error)) {
            qn::command_line::complain("qn-controls-frame", error);
            return int{qn::command_line::kBadInput};
        }
        qn::platform::simulated::Environment env;
        qn::platform::simulated::WindowScreen screen;
        // Windows are served by the screen's server numbered 1 for as long as `installed` lives,
        // which covers the drawing below.
        const qn::platform::ScopedServices installed{
            qn::platform::Services{.window_server = &screen.server_for(1)}};
        // The language must be set to English before initDictionary, so the controls' texts load
        // in English.
        app_preference().setContent(QNPreferences::Dictionary{{"KeyLanguage", std::string("en")}});
        LanguageManager::instance().initDictionary();

        std::string error;
        // The result is kept rather than returned at once, so the main queue is ended before a
        // write failure is reported.
        const bool written = qn::emulator::save_png(file, qn::tools::draw_controls_frame(screen), error);
        // Nothing runs on the main queue once its clock is gone, nor beside
        // the static objects as they go.
        qn::platform::end_main_queue();
        if (!written) {
            qn::command_line::complain("qn-controls-frame", "cannot write " + error);
            return int{qn::command_line::kBadInput};
        }
        return int{qn::command_line::kDone};
    });
}
