// qn-plan: the route planner on the command line.
#include "qn/platform/host_files.h"
#include "tools/exit-status.h"
#include "tools/qn-plan/board-planner.h"
#include "tools/qn-plan/options.h"
#include "tweak/model/settings.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qn;
using tools::kBadInput;

// Board files are lines of letters: anything larger is no board file.
constexpr std::size_t kMaxBoardFileBytes = std::size_t{64} << 20;

// A stream up to `cap` bytes; nothing for more, so an endless one is
// refused instead of read without end.
std::optional<std::string> read_capped(std::istream& stream, std::size_t cap) {
    std::string text;
    char buffer[1 << 16];
    while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(stream.gcount()));
        if (text.size() > cap) return std::nullopt;
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    const plan::ParseResult parsed = plan::parse_options(std::vector<std::string>(argv + 1, argv + argc), g_game_settings);
    if (!parsed.error.empty()) {
        std::cerr << "qn-plan: " << parsed.error << "\n(qn-plan --help lists the options)\n";
        return kBadInput;
    }
    const plan::Options& options = parsed.options;
    if (options.help) {
        std::cout << plan::kUsage;
        return tools::finish(tools::kDone, "qn-plan");
    }

    // The boards of the file or standard input, read before anything is
    // planned so that a file that cannot be read is refused up front.
    std::optional<std::string> text;
    std::string source;
    if (options.file && *options.file != "-") {
        // A folder or a device is refused, not read as no boards or without end.
        std::string error;
        text = platform::files::read_regular(*options.file, kMaxBoardFileBytes, platform::files::Links::Follow, error);
        if (!text) {
            std::cerr << "qn-plan: cannot read " << error << "\n";
            return kBadInput;
        }
        // Messages name the file by its name alone: a long path said at
        // every line would cost more than the boards.
        source = std::filesystem::path(*options.file).filename().string();
    } else if (options.file || options.boards.empty()) {
        text = read_capped(std::cin, kMaxBoardFileBytes);
        if (!text) {
            std::cerr << "qn-plan: standard input is larger than " << kMaxBoardFileBytes << " bytes\n";
            return kBadInput;
        }
        source = "standard input";
    }

    plan::BoardPlanner planner(options);
    for (std::size_t i = 0; i < options.boards.size(); ++i) planner.plan_argument(options.boards[i], i + 1);
    if (text) planner.plan_lines(*text, source);
    return planner.finish();
}
