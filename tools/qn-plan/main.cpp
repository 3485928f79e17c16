// qn-plan: the route planner on the command line.
#include "command-line/arguments.h"
#include "command-line/exit-status.h"
#include "command-line/wording.h"
#include "qn/platform/line_reader.h"
#include "tools/qn-plan/board-planner.h"
#include "tools/qn-plan/options.h"
#include "tweak/model/settings.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace qn;
using command_line::kBadInput;

// Board files are lines of letters: anything larger is no board file, and
// an endless stream is refused instead of read without end.
constexpr std::size_t kMaxBoardFileBytes = std::size_t{64} << 20;

} // namespace

int main(int argc, char** argv) {
    const plan::ParseResult parsed = plan::parse_options(std::vector<std::string>(argv + 1, argv + argc), g_game_settings);
    if (!parsed.error.empty()) return command_line::refuse_usage("qn-plan", parsed.error);
    const plan::Options& options = parsed.options;
    if (options.help) {
        std::cout << plan::kUsage;
        return command_line::finish(command_line::kDone, "qn-plan");
    }

    // The file is opened before anything is planned, so that one that
    // cannot be read is refused up front; its lines are read as planned.
    std::optional<platform::files::LineReader> lines;
    std::string source;
    if (options.file && *options.file != "-") {
        // A folder or a device is refused, not read as no boards or without end.
        std::string error;
        auto file = platform::files::LineReader::open(*options.file, kMaxBoardFileBytes,
                                                      platform::files::Links::Follow, error);
        if (!file) {
            command_line::complain("qn-plan", command_line::cannot_read(error));
            return kBadInput;
        }
        lines.emplace(std::move(*file));
        // Messages name the file by its name alone: a long path said at
        // every line would cost more than the boards.
        source = std::filesystem::path(*options.file).filename().string();
    } else if (options.file || options.boards.empty()) {
        source = "standard input";
        lines.emplace(STDIN_FILENO, source, kMaxBoardFileBytes);
    }

    plan::BoardPlanner planner(options);
    for (std::size_t i = 0; i < options.boards.size(); ++i) planner.plan_argument(options.boards[i], i + 1);
    if (lines) planner.plan_lines(*lines, source);
    // What was planned stands; a file cut short still fails the run.
    const bool read_whole = !lines || lines->error().empty();
    if (!read_whole) command_line::complain("qn-plan", command_line::cannot_read(lines->error()));
    const int status = planner.finish();
    return read_whole ? status : kBadInput;
}
