/*
 * Checks a board's text against the game's grid both before and after parsing. A one-line board is
 * first measured by its letter count, so a wrong length is reported in letters and grid sizes
 * rather than as a parse error. The text is then parsed with the game's column count, and the
 * parsed size is checked again. Both checks accept the game's rows or, for TOS only, kMaxRows.
 */
#include "tools/qn-plan/board-fit.h"

#include "command-line/counted.h"
#include "qn/fundamental/utility.h"
#include "tweak/model/board-text.h"
#include "tweak/model/game-grid.h"

#include <optional>

namespace qn::plan {
namespace {

// How many letters a board given on one line has; nothing for the
// multi-line form and for empty text, which the parser names.
std::optional<std::size_t> one_line_letters(std::string_view text) {
    const std::string_view board = fundamental::string::trimmed(text);
    // Text holding a newline after trimming is the multi-line form, which only the parser checks.
    if (board.empty() || board.find('\n') != std::string_view::npos) return std::nullopt;
    return board.size();
}

std::string letters_text(std::size_t letters) {
    return command_line::counted(letters, "letter", "letters");
}

std::string grid_text(std::size_t cols, std::size_t rows) {
    return std::to_string(cols) + " columns and " + std::to_string(rows) + " rows";
}

} // namespace

bool read_board(std::string_view text, GameType game, Overlay& overlay, std::string* why) {
    const GameGrid grid = *game_grid(game); // the options always name a game
    const bool eight_rows_too = game == GameType::TOS;
    const auto fits = [&](std::size_t cols, std::size_t rows) {
        // Columns must match exactly, while rows may be the game's count or, for TOS, kMaxRows.
        return cols == grid.cols && (rows == grid.rows || (eight_rows_too && rows == kMaxRows));
    };
    const auto refuse = [&](const std::string& found) {
        // The lambda returns false whether or not a reason is wanted, so callers can return its
        // result directly.
        if (!why) return false;
        *why = found + ", but a " + game_type_to_string(game) + " board has " + grid_text(grid.cols, grid.rows) +
               ", " + letters_text(grid.cols * grid.rows);
        if (eight_rows_too) *why += ", or " + std::to_string(kMaxRows) + " rows, " + letters_text(grid.cols * kMaxRows);
        return false;
    };

    const auto letters = one_line_letters(text);
    // With 6 columns, 31 letters leave a remainder and are refused as "31 letters", while 36
    // letters give 6 rows, which must then fit.
    if (letters && (*letters % grid.cols != 0 || !fits(grid.cols, *letters / grid.cols)))
        return refuse(letters_text(*letters));
    Overlay parsed;
    std::string error;
    if (!board_text::parse(text, parsed, error, grid.cols)) {
        if (why) *why = error;
        return false;
    }
    // A multi-line board is only sized after parsing, so it is checked here.
    if (!fits(parsed.cols, parsed.rows)) return refuse(grid_text(parsed.cols, parsed.rows));
    // `overlay` is changed only on success; a refused board leaves it as it was.
    overlay = parsed;
    return true;
}

} // namespace qn::plan
