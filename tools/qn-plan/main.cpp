// qn-plan: the route planner on the command line.
#include "qn/fundamental/utility.h"
#include "qn/platform/host_files.h"
#include "tools/exit-status.h"
#include "tools/qn-plan/options.h"
#include "tools/qn-plan/report.h"
#include "tweak/model/board-text.h"
#include "tweak/model/game-board.h"
#include "tweak/model/settings.h"
#include "tweak/solver/algorithm-content.h"

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace qn;
using plan::DragonaryCraft;
using plan::Options;
using plan::PlannedBoard;
using tools::kBadInput;

// Board files are lines of letters: anything larger is no board file.
constexpr std::size_t kMaxBoardFileBytes = std::size_t{64} << 20;

struct Input {
    std::string text;
    std::string where; // "argument 2", "line 7 of boards.txt"
};

void read_lines(std::istream& stream, const std::string& name, std::vector<Input>& inputs) {
    std::string line;
    for (int number = 1; std::getline(stream, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        inputs.push_back({line, "line " + std::to_string(number) + " of " + name});
    }
}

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

// What keeps the route from starting at the chosen cell; empty when nothing.
std::string start_problem(const Options& options, const Overlay& overlay) {
    if (!options.start) return {};
    const Cursor start(options.start->col, options.start->row);
    if (!start.valid(overlay.cols, overlay.rows)) {
        return "is off the board of " + std::to_string(overlay.cols) + " columns and " + std::to_string(overlay.rows) +
               " rows";
    }
    // A route drags the rune of its first cell.
    if (!overlay.rune(start).movable) return "holds a rune that cannot be moved";
    return {};
}

Solution plan_dragonary_craft(DragonaryCraft craft, const GameBoard& board, std::uint64_t index) {
    VHAlgorithmContent& engine = VHAlgorithmContent::instance();
    switch (craft) {
    case DragonaryCraft::PatternOfConnection:
        return engine.dragonary_craft_pattern_of_connection_solution(board, index);
    case DragonaryCraft::SpellOfDestruction:
        return engine.dragonary_craft_spell_of_destruction_solution(board, index);
    case DragonaryCraft::SealOfTransposition:
    case DragonaryCraft::None:
        break;
    }
    return engine.dragonary_craft_seal_of_transposition_solution(board, index);
}

Solution plan_board(const Options& options, const GameBoard& board, std::uint64_t index) {
    VHAlgorithmContent& engine = VHAlgorithmContent::instance();
    if (options.dragonary_craft != DragonaryCraft::None) {
        // These solvers keep no time of their own.
        const double start = fundamental::time::absolute_time();
        Solution solution = plan_dragonary_craft(options.dragonary_craft, board, index);
        solution.algorithm_time = fundamental::time::absolute_time() - start;
        return solution;
    }
    if (options.start) return engine.soluaton(board, Cursor(options.start->col, options.start->row), index);
    return engine.soluaton(board, index);
}

} // namespace

int main(int argc, char** argv) {
    const plan::ParseResult parsed = plan::parse_options(std::vector<std::string>(argv + 1, argv + argc), g_game_settings);
    if (!parsed.error.empty()) {
        std::cerr << "qn-plan: " << parsed.error << "\n(qn-plan --help lists the options)\n";
        return kBadInput;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::cout << plan::kUsage;
        return tools::finish(tools::kDone, "qn-plan");
    }

    std::vector<Input> inputs;
    for (std::size_t i = 0; i < options.boards.size(); ++i) {
        inputs.push_back({options.boards[i], "argument " + std::to_string(i + 1)});
    }
    if (options.file && *options.file != "-") {
        // A folder or a device is refused, not read as no boards or without end.
        std::string error;
        const auto text =
            platform::files::read_regular(*options.file, kMaxBoardFileBytes, platform::files::Links::Follow, error);
        if (!text) {
            std::cerr << "qn-plan: cannot read " << error << "\n";
            return kBadInput;
        }
        std::istringstream file(*text);
        read_lines(file, *options.file, inputs);
    } else if (options.file || options.boards.empty()) {
        const auto text = read_capped(std::cin, kMaxBoardFileBytes);
        if (!text) {
            std::cerr << "qn-plan: standard input is larger than " << kMaxBoardFileBytes << " bytes\n";
            return kBadInput;
        }
        std::istringstream lines(*text);
        read_lines(lines, "standard input", inputs);
    }

    bool bad_input = false;
    std::vector<PlannedBoard> planned;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Input& input = inputs[i];
        const std::string name = "board " + std::to_string(i + 1) + " (" + input.where + ")";
        Overlay overlay;
        std::string error;
        if (!board_text::parse(input.text, overlay, error)) {
            std::cerr << "qn-plan: " << name << ": " << error << "\n";
            bad_input = true;
            continue;
        }
        if (const std::string problem = start_problem(options, overlay); !problem.empty()) {
            std::cerr << "qn-plan: " << name << ": start cell " << +options.start->col << "," << +options.start->row
                      << " " << problem << "\n";
            bad_input = true;
            continue;
        }

        g_game_settings = options.settings;
        g_game_settings.layout.cols = overlay.cols;
        g_game_settings.layout.rows = overlay.rows;
        g_game_settings.setup();
        GameBoard board;
        board.overlay = overlay;
        const std::uint64_t index = ++g_algorithm_index;

        PlannedBoard result{board_text::to_line(overlay), overlay.cols, overlay.rows, overlay.max_combo,
                            plan_board(options, board, index)};
        std::cout << (options.json ? plan::json_report(result) + "\n" : plan::text_report(result) + "\n");
        planned.push_back(result);
    }
    if (options.summary) std::cout << plan::summary_line(planned) << "\n";
    return tools::finish(bad_input ? kBadInput : tools::kDone, "qn-plan");
}
