#pragma once

#include "tweak/model/overlay.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qn::board_text {

// The text forms of a board, in the letters of Overlay::message: upper case
// movable, lower case not; "I" for every kind without a letter.
//
// Multi-line: the text of Overlay::message, a line break and then one line
// per row from the top, each cell followed by a space (when reading, the
// spaces and the surrounding blank lines are optional). `characters` names
// the runes by their characters instead, which the parser does not read.
std::string to_text(const Overlay& overlay, bool characters = false);
// The rows alone: one line per row from the top, a blank between cells,
// nothing before the first or after the last.
std::string to_rows(const Overlay& overlay);
// One line: every cell row by row, left to right, e.g. 30 letters for 6x5.
std::string to_line(const Overlay& overlay);

// Reads either form. A text with a line break is the multi-line form; a
// single line is the one-line form, whose column count is `cols` or, when
// 0, inferred from its length (20: 5x4, 30: 6x5, 42: 7x6, 48: 6x8). The
// runes get the default priority and state, and statistics runs (big for 8
// rows). On bad input `overlay` is left alone and `error` names the place.
bool parse(std::string_view text, Overlay& overlay, std::string& error, std::uint8_t cols = 0);

} // namespace qn::board_text
