/*
 * Cuts a line at its first # that starts it or follows a space or tab: "a#b # c" becomes "a#b ".
 */
#include "command-line/comment.h"

namespace qn::command_line {

std::string_view without_comment(std::string_view line) {
    for (std::size_t at = line.find('#'); at != std::string_view::npos; at = line.find('#', at + 1)) {
        if (at == 0 || line[at - 1] == ' ' || line[at - 1] == '\t') return line.substr(0, at);
    }
    return line;
}

} // namespace qn::command_line
