// qn-bundle: draws the system's resource bundle from the project's own
// sources: the quick bar's icons, the monster table, and the template
// pictures that qn-archive turns into "tos.json".
#include "emulator/art/tos-monsters.h"
#include "emulator/art/tos-rune-look.h"
#include "qn/platform/image.h"
#include "tools/arguments.h"
#include "tools/qn-bundle/icons.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace qn;

constexpr const char* kUsage =
    "usage: qn-bundle BUNDLE PICTURES\n"
    "\n"
    "Draws the resource bundle's files into BUNDLE (the quick bar's icons and the\n"
    "monster table under Resource/) and one PNG picture per image-archive key into\n"
    "PICTURES, named \"<key>.png\", for qn-archive to build BUNDLE/tos.json from.\n";

int fail(const std::string& message) {
    std::cerr << "qn-bundle: " << message << "\n";
    return 1;
}

bool write_picture(const fs::path& path, const cv::Mat& pixels) {
    return platform::image::write_png(path, pixels, platform::image::Alpha::dropped);
}

int draw_bundle(const fs::path& bundle, const fs::path& pictures) {
    const fs::path resources = bundle / "Resource";
    std::error_code code;
    fs::create_directories(resources, code);
    if (!code) fs::create_directories(pictures, code);
    if (code) return fail(code.message());

    std::string error;
    const std::vector<std::string> icons = bundle::write_icons(resources, error);
    if (!error.empty()) return fail(error);

    std::ofstream table(resources / "tos.monster.csv", std::ios::binary | std::ios::trunc);
    table << emulator::monster_table(emulator::tos_monsters());
    table.close();
    if (!table) return fail((resources / "tos.monster.csv").string() + ": cannot write");

    for (const emulator::RuneLook& look : emulator::archive_looks()) {
        const fs::path path = pictures / (emulator::archive_key(look) + ".png");
        if (!write_picture(path, emulator::draw_rune_look(look))) return fail(path.string() + ": cannot write");
    }
    if (!write_picture(pictures / "tos.pf.png", emulator::draw_frame_edge())) return fail("tos.pf.png: cannot write");

    std::cout << "drew " << icons.size() << " icons, " << emulator::tos_monsters().size() << " monsters and "
              << emulator::archive_looks().size() + 1 << " templates\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto status = tools::help_or_unknown_option(arguments, kUsage, "qn-bundle")) return *status;
    if (arguments.size() != 2) {
        std::cerr << kUsage;
        return tools::kBadInput;
    }
    return tools::finish(draw_bundle(arguments[0], arguments[1]), "qn-bundle");
}
