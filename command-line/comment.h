#pragma once

#include <string_view>

namespace qn::command_line {

// A line of a file a person writes (a script, a list of boards) without
// its comment: a # that starts the line or follows a blank runs to the
// line's end; one inside a word is part of the word.
std::string_view without_comment(std::string_view line);

} // namespace qn::command_line
