/*
 * BoardPlanner takes boards from arguments or from line readers and numbers each one. It checks
 * each board with read_board and the start-cell rule. A good board's size is copied into the
 * global g_game_settings, the solver runs under a fresh g_algorithm_index, and a text or JSON
 * report is printed. The result is also added to the totals. Refused boards count in bad_, and
 * only the first kMaxNamedBadBoards are named. finish must run last: it reports how many refusals
 * went unnamed, prints the optional summary and picks the exit status. plan_lines treats a line
 * without blanks as a one-line board and gathers consecutive lines with blanks into one multi-line
 * board.
 */
#include "tools/qn-plan/board-planner.h"

#include "command-line/comment.h"
#include "command-line/exit-status.h"
#include "command-line/wording.h"
#include "qn/fundamental/utility.h"
#include "tools/qn-plan/board-fit.h"
#include "tweak/model/board-text.h"
#include "tweak/model/game-board.h"
#include "tweak/model/grid.h"
#include "tweak/model/settings.h"
#include "tweak/solver/algorithm-content.h"

#include <iostream>

namespace qn::plan {
namespace {

// What keeps the route from starting at the chosen cell; empty when nothing.
std::string start_problem(const Options& options, const Overlay& overlay) {
    if (!options.start) return {};
    const Cursor start(options.start->col, options.start->row);
    // Checked against the parsed board's size, which for TOS may be kMaxRows rows.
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
    // Seal of transposition and None both reach the seal solver; plan_board never passes None
    // here.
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
    // With a start cell the solver is held to it; otherwise it chooses its own.
    if (options.start) return engine.soluaton(board, Cursor(options.start->col, options.start->row), index);
    return engine.soluaton(board, index);
}

constexpr std::string_view kBlanks = " \t\r";
// The UTF-8 byte-order mark.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A board written a row a line, a blank between its letters, as it is
// read: the rows without their blanks. Past the rows any board has, only
// counted.
struct RowLines {
    std::string board;
    std::size_t first = 0; // the line of the first row
    // Counts every row added, including those past kMaxRows that are not kept.
    std::size_t count = 0;

    void add(std::string_view row, std::size_t line) {
        // The first row's line is recorded so messages can name the block's range of lines.
        if (count++ == 0) first = line;
        // Rows past kMaxRows are only counted, so plan_rows can refuse the block by its row count
        // without growing the text.
        if (count > kMaxRows) return;
        if (count > 1) board += '\n';
        for (const char c : row) {
            if (kBlanks.find(c) == std::string_view::npos) board += c;
        }
    }
};

} // namespace

void BoardPlanner::plan_argument(std::string_view text, std::size_t number) {
    // The location text is built only if a message needs it.
    plan(text, [&] { return "argument " + std::to_string(number); });
}

void BoardPlanner::plan(std::string_view text, const std::function<std::string()>& where) {
    // Incremented first, so any refusal names this board's number.
    ++boards_;
    // Once the named limit is reached, no reason is asked for, since refuse will not print it.
    const bool named = bad_ < kMaxNamedBadBoards;
    Overlay overlay;
    std::string error;
    bool good = read_board(text, options_.settings.game_type, overlay, named ? &error : nullptr);
    // The start cell is checked only on a board that was read; its message replaces the empty
    // error.
    if (const std::string problem = good ? start_problem(options_, overlay) : ""; !problem.empty()) {
        good = false;
        error = "start cell " + std::to_string(options_.start->col) + "," + std::to_string(options_.start->row) + " " +
                problem;
    }
    if (!good) {
        refuse(error, where);
        return;
    }

    // The options' settings replace the global ones whole, then take this board's size before
    // setup runs.
    g_game_settings = options_.settings;
    g_game_settings.layout.cols = overlay.cols;
    g_game_settings.layout.rows = overlay.rows;
    g_game_settings.setup();
    GameBoard board;
    board.overlay = overlay;
    // Each board gets a fresh index from the global counter.
    const std::uint64_t index = ++g_algorithm_index;

    const PlannedBoard result{board_text::to_line(overlay), overlay.cols, overlay.rows, overlay.max_combo,
                              plan_board(options_, board, index)};
    std::cout << (options_.json ? json_report(result) : text_report(result)) << "\n";
    totals_.add(result);
}

void BoardPlanner::plan_lines(platform::files::LineReader& lines, std::string_view source) {
    using platform::files::LineReader;
    std::size_t number = 0;
    RowLines rows;
    // `number` is captured by reference, so the message names the line current when it is called.
    const auto where = [&] { return "line " + std::to_string(number) + " of " + std::string(source); };
    // The board of the rows gathered, if any.
    const auto plan_rows = [&] {
        if (rows.count == 0) return;
        const auto rows_where = [&] {
            const std::string last = std::to_string(rows.first + rows.count - 1);
            return (rows.count == 1 ? "line " : "lines " + std::to_string(rows.first) + " to ") + last + " of " +
                   std::string(source);
        };
        // A block with too many rows still counts as a board, but it is refused without parsing.
        if (rows.count > kMaxRows) {
            ++boards_;
            refuse(std::to_string(rows.count) + " rows, more than any board has", rows_where);
        } else {
            plan(rows.board, rows_where);
        }
        // Reset so the next block starts empty.
        rows = {};
    };
    while (const auto line = lines.next()) {
        ++number;
        std::string_view text_read = line->text;
        // A file an editor saved with a byte-order mark starts with it.
        if (number == 1 && text_read.starts_with(kByteOrderMark)) text_read.remove_prefix(kByteOrderMark.size());
        const std::string_view uncommented = command_line::without_comment(text_read);
        // A line cut short within its comment holds all that counts.
        if (line->cut && uncommented.size() == text_read.size()) {
            // Pending rows are planned first so boards keep their order in the input.
            plan_rows();
            ++boards_;
            refuse("more than " + std::to_string(LineReader::kMaxLineBytes) + " characters, longer than any board",
                   where);
            continue;
        }
        const std::string_view text = fundamental::string::trimmed(uncommented);
        // A blank or comment-only line ends a block of rows.
        if (text.empty()) {
            plan_rows();
        } else if (text.find_first_of(kBlanks) != std::string_view::npos) {
            rows.add(text, number);
        } else {
            // A line without blanks is a one-line board of its own and ends any block before it.
            plan_rows();
            plan(text, where);
        }
    }
    // A block that runs to the end of the input is planned here.
    plan_rows();
}

void BoardPlanner::refuse(const std::string& error, const std::function<std::string()>& where) {
    // Every refusal counts in bad_, but only the first kMaxNamedBadBoards print a message.
    if (++bad_ <= kMaxNamedBadBoards)
        command_line::complain("qn-plan", "board " + std::to_string(boards_) + " (" + where() + "): " + error);
}

int BoardPlanner::finish() {
    if (bad_ > kMaxNamedBadBoards)
        command_line::complain("qn-plan", std::to_string(bad_ - kMaxNamedBadBoards) + " more bad boards, not named");
    if (options_.summary) std::cout << summary_line(totals_) << "\n";
    // Any refused board makes the run end with kBadInput, even when others were planned.
    return command_line::finish(bad_ > 0 ? command_line::kBadInput : command_line::kDone, "qn-plan");
}

} // namespace qn::plan
