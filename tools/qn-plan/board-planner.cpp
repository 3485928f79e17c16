#include "tools/qn-plan/board-planner.h"

#include "qn/fundamental/utility.h"
#include "tools/exit-status.h"
#include "tools/qn-plan/board-fit.h"
#include "tweak/model/board-text.h"
#include "tweak/model/game-board.h"
#include "tweak/model/settings.h"
#include "tweak/solver/algorithm-content.h"

#include <iostream>

namespace qn::plan {
namespace {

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

void BoardPlanner::plan_argument(std::string_view text, std::size_t number) {
    plan(text, [&] { return "argument " + std::to_string(number); });
}

void BoardPlanner::plan(std::string_view text, const std::function<std::string()>& where) {
    ++boards_;
    const bool named = bad_ < kMaxNamedBadBoards;
    Overlay overlay;
    std::string error;
    bool good = read_board(text, options_.settings.game_type, overlay, named ? &error : nullptr);
    if (const std::string problem = good ? start_problem(options_, overlay) : ""; !problem.empty()) {
        good = false;
        error = "start cell " + std::to_string(options_.start->col) + "," + std::to_string(options_.start->row) + " " +
                problem;
    }
    if (!good) {
        refuse(error, where);
        return;
    }

    g_game_settings = options_.settings;
    g_game_settings.layout.cols = overlay.cols;
    g_game_settings.layout.rows = overlay.rows;
    g_game_settings.setup();
    GameBoard board;
    board.overlay = overlay;
    const std::uint64_t index = ++g_algorithm_index;

    const PlannedBoard result{board_text::to_line(overlay), overlay.cols, overlay.rows, overlay.max_combo,
                              plan_board(options_, board, index)};
    std::cout << (options_.json ? json_report(result) : text_report(result)) << "\n";
    totals_.add(result);
}

void BoardPlanner::plan_lines(platform::files::LineReader& lines, std::string_view source) {
    using platform::files::LineReader;
    std::size_t number = 0;
    const auto where = [&] { return "line " + std::to_string(number) + " of " + std::string(source); };
    while (const auto line = lines.next()) {
        ++number;
        if (line->text.empty() || line->text.front() == '#') continue;
        if (line->cut) {
            ++boards_;
            refuse("more than " + std::to_string(LineReader::kMaxLineBytes) + " characters, longer than any board",
                   where);
            continue;
        }
        plan(line->text, where);
    }
}

void BoardPlanner::refuse(const std::string& error, const std::function<std::string()>& where) {
    if (++bad_ <= kMaxNamedBadBoards)
        std::cerr << "qn-plan: board " << boards_ << " (" << where() << "): " << error << "\n";
}

int BoardPlanner::finish() {
    if (bad_ > kMaxNamedBadBoards)
        std::cerr << "qn-plan: " << bad_ - kMaxNamedBadBoards << " more bad boards, not named\n";
    if (options_.summary) std::cout << summary_line(totals_) << "\n";
    return tools::finish(bad_ > 0 ? tools::kBadInput : tools::kDone, "qn-plan");
}

} // namespace qn::plan
