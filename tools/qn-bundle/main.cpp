// qn-bundle: draws the system's resource bundle from the project's own
// sources: the quick bar's icons, the monster table, and the template
// pictures that qn-archive turns into "tos.json".
#include "command-line/arguments.h"
#include "command-line/exit-status.h"
#include "command-line/output-folder.h"
#include "command-line/wording.h"
#include "emulator/art/tos-monsters.h"
#include "emulator/art/tos-rune-look.h"
#include "qn/platform/host_files.h"
#include "qn/platform/image.h"
#include "tools/qn-bundle/icons.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qn;

// The usage text names the two folders in the order main passes them to draw_bundle: BUNDLE first,
// then PICTURES.
constexpr const char* kUsage =
    "usage: qn-bundle BUNDLE PICTURES\n"
    "\n"
    "Draws the resource bundle's files into BUNDLE (the quick bar's icons and the\n"
    "monster table under Resource/) and one PNG picture per image-archive key into\n"
    "PICTURES, named \"<key>.png\", for qn-archive to build BUNDLE/tos.json from.\n";

// Everything it does is output: each failure is one that names its path.
int fail(const std::string& message) {
    // Every failure in this tool reports through here, so each ends the run with kBadInput,
    // whichever step failed.
    command_line::complain("qn-bundle", message);
    return command_line::kBadInput;
}

// The pictures are written without their alpha channel.
bool write_picture(const fs::path& path, const cv::Mat& pixels, std::string& error) {
    return platform::image::write_png(path, pixels, platform::image::Alpha::dropped, error);
}

// Works in a fixed order: both folders, the icons, the monster table, one picture per archive
// look, then the frame edge. The first failure returns at once, and files written before it stay
// in place.
int draw_bundle(const fs::path& bundle, const fs::path& pictures) {
    const fs::path resources = bundle / "Resource";
    std::string error;
    // Because of the short-circuit, the PICTURES folder is not attempted when Resource/ cannot be
    // made, and `error` holds the first failure.
    if (!command_line::make_output_folder(resources, error) || !command_line::make_output_folder(pictures, error)) {
        return fail(error);
    }

    // write_icons reports failure through a non-empty `error`, so that is what is tested rather
    // than the list.
    const std::vector<std::string> icons = bundle::write_icons(resources, error);
    if (!error.empty()) return fail("cannot write " + error);

    const std::string table = emulator::monster_table(emulator::tos_monsters());
    // The table's text is built whole in memory and then written in one atomic step.
    if (!platform::files::write_atomically(resources / "tos.monster.csv", table, error)) {
        return fail("cannot write " + error);
    }

    for (const emulator::RuneLook& look : emulator::archive_looks()) {
        const fs::path path = pictures / (emulator::archive_key(look) + ".png");
        if (!write_picture(path, emulator::draw_rune_look(look), error)) return fail("cannot write " + error);
    }
    // The frame edge is not one of archive_looks, so it is written separately under its own name.
    if (!write_picture(pictures / "tos.pf.png", emulator::draw_frame_edge(), error)) {
        return fail("cannot write " + error);
    }

    // The template count adds one to archive_looks for tos.pf.png.
    std::cout << "drew " << icons.size() << " icons, " << emulator::tos_monsters().size() << " monsters and "
              << emulator::archive_looks().size() + 1 << " templates\n";
    return command_line::kDone;
}

} // namespace

int main(int argc, char** argv) {
    command_line::survive_file_size_limit();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // A status comes back only when the arguments asked for help or held an unknown option;
    // otherwise the work goes on.
    if (const auto status = command_line::help_or_unknown_option(arguments, kUsage, "qn-bundle")) return *status;
    if (arguments.size() != 2) return command_line::refuse_usage("qn-bundle", "needs BUNDLE and PICTURES");
    return command_line::finish(draw_bundle(arguments[0], arguments[1]), "qn-bundle");
}
