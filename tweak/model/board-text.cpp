/*
 * Converts an Overlay to and from its letter text. All three writers go through one routine that
 * only changes separators and the leading break. Parsing trims the input and splits it into rows
 * in one of two ways: at line breaks, dropping blanks, or by cutting a single line into equal runs
 * of columns. It then checks the shape against the storage limits and maps each letter to a rune.
 * Only a fully read board runs statistics and replaces the caller's overlay; any failure returns
 * false with a message that names the row and column.
 */
#include "tweak/model/board-text.h"

#include "qn/fundamental/utility.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace qn::board_text {
namespace {

// The forms written: one line; rows each cell followed by a blank, after a
// line break; rows alone, a blank between cells.
enum class Form { line, text, rows };

std::string write(const Overlay& overlay, bool characters, Form form) {
    std::string text = form == Form::text ? "\n" : "";
    for (int y = 0; y < overlay.rows; ++y) {
        for (int x = 0; x < overlay.cols; ++x) {
            // Cells are stored [column][row], so the outer loop over y is what makes the text come
            // out row by row.
            const Rune& cell = overlay.runes[x][y];
            // Only the rows form puts a blank between cells; the text form puts one after every
            // cell instead.
            if (form == Form::rows && x > 0) text += ' ';
            text += characters ? rune_type_to_chinese_string(cell.type, cell.movable)
                               : rune_type_to_string(cell.type, cell.movable);
            if (form == Form::text) text += ' ';
        }
        if (form != Form::line) text += '\n';
    }
    return text;
}

// Upper case gives a movable rune, lower case an unmovable one: 'G' is movable Wood and 'g' is
// unmovable Wood. Any byte that is not upper case is shifted by the case distance. That shift
// lands on a table letter only when the byte was a lower-case letter, so digits and symbols yield
// nothing.
std::optional<Rune> rune_of(char letter) {
    static constexpr struct {
        char letter;
        RuneType type;
    } kLetters[] = {
        {'I', RuneType::Unknown}, {'Q', RuneType::Question}, {'C', RuneType::Frozen}, {'H', RuneType::Heart},
        {'B', RuneType::Water},   {'R', RuneType::Fire},     {'G', RuneType::Wood},   {'L', RuneType::Light},
        {'D', RuneType::Dark},    {'N', RuneType::Jammer},   {'P', RuneType::Poison},
    };
    const bool upper = letter >= 'A' && letter <= 'Z';
    const char key = upper ? letter : static_cast<char>(letter - 'a' + 'A');
    for (const auto& entry : kLetters) {
        if (entry.letter == key) return Rune(entry.type, PriorityType::Normal, false, upper);
    }
    return std::nullopt;
}

// Printable ASCII is shown quoted and anything else as hex, so a message never carries a raw
// control byte. Either result fits the 8-byte buffer.
std::string shown(char c) {
    char text[8];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
        std::snprintf(text, sizeof text, "'%c'", c);
    } else {
        std::snprintf(text, sizeof text, "0x%02X", byte);
    }
    return text;
}

// A line break is not counted as space, because it separates rows.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Rows of cells as written, row by row.
using Rows = std::vector<std::string>;

// Each line break starts a new row, and blanks, tabs and carriage returns inside a row are
// dropped. For "ab\ncd" the first pass takes "ab" and moves start to 3. The next find fails and is
// clamped to 5, giving "cd". Then start becomes 6 and the loop ends. A blank line in the middle
// becomes an empty row, which fails the width check below.
bool parse_rows(std::string_view text, Rows& rows, std::string& error) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string cells;
        for (char c : text.substr(start, end - start)) {
            if (!is_space(c)) cells += c;
        }
        rows.push_back(cells);
        start = end + 1;
    }
    // Every row must have as many cells as the first one; the reported row numbers start at 1.
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (rows[y].size() != rows[0].size()) {
            error = "row " + std::to_string(y + 1) + " has " + std::to_string(rows[y].size()) + " cells, row 1 has " +
                    std::to_string(rows[0].size());
            return false;
        }
    }
    return true;
}

// A count of 0 is inferred from the length: 48 letters give 6 columns, hence 8 rows. A given count
// only has to divide the length, so 35 letters with 7 columns make 5 rows.
bool split_line(std::string_view line, std::uint8_t cols, Rows& rows, std::string& error) {
    if (cols == 0) {
        switch (line.size()) {
        case 20: cols = 5; break;
        case 30:
        case 48: cols = 6; break;
        case 42: cols = 7; break;
        default:
            error = "cannot tell the board size from " + std::to_string(line.size()) +
                    " letters: expected 20, 30, 42 or 48, or a column count";
            return false;
        }
    }
    if (line.size() % cols != 0) {
        error = std::to_string(line.size()) + " letters do not fill rows of " + std::to_string(cols) + " columns";
        return false;
    }
    for (std::size_t i = 0; i < line.size(); i += cols) rows.emplace_back(line.substr(i, cols));
    return true;
}

} // namespace

std::string to_text(const Overlay& overlay, bool characters) { return write(overlay, characters, Form::text); }

std::string to_rows(const Overlay& overlay) { return write(overlay, false, Form::rows); }

std::string to_line(const Overlay& overlay) { return write(overlay, false, Form::line); }

// At least one row always exists after either split, because the trimmed board is not empty.
bool parse(std::string_view text, Overlay& overlay, std::string& error, std::uint8_t cols) {
    const std::string_view board = fundamental::string::trimmed(text);
    if (board.empty()) {
        error = "empty board text";
        return false;
    }
    // A line break anywhere in the trimmed text selects the multi-line form.
    const bool one_line = board.find('\n') == std::string_view::npos;
    Rows rows;
    if (one_line ? !split_line(board, cols, rows, error) : !parse_rows(board, rows, error)) return false;
    // This rejects boards wider or taller than storage and a first row with no cells.
    if (rows.size() > kMaxRows || rows[0].size() > kMaxCols || rows[0].empty()) {
        error = "a board of " + std::to_string(rows[0].size()) + " columns and " + std::to_string(rows.size()) +
                " rows: at most 7 columns and 8 rows";
        return false;
    }
    Overlay parsed(static_cast<std::uint8_t>(rows[0].size()), static_cast<std::uint8_t>(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) {
            const std::optional<Rune> rune = rune_of(rows[y][x]);
            if (!rune) {
                error = "unknown rune letter " + shown(rows[y][x]) + " at row " + std::to_string(y + 1) +
                        ", column " + std::to_string(x + 1);
                // The one-line form also gives the 1-based letter position: row 2, column 3 of a
                // 6-wide line is letter 9.
                if (one_line) error += " (letter " + std::to_string(y * rows[y].size() + x + 1) + ")";
                return false;
            }
            parsed.runes[x][y] = *rune;
        }
    }
    // Statistics runs in big mode exactly when the board has the full 8 rows.
    parsed.statistics(parsed.rows == kMaxRows);
    // The caller's overlay is assigned only here, so every earlier return leaves it untouched.
    overlay = parsed;
    return true;
}

} // namespace qn::board_text
