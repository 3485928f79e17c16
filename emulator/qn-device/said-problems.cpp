/*
 * Cuts a system log line after its first ": ", for SaidProblems to report; a line without one is
 * kept whole.
 */
#include "emulator/qn-device/said-problems.h"

namespace qn::emulator {

std::string_view logged_text(std::string_view line) {
    const std::size_t text = line.find(": ");
    return text == std::string_view::npos ? line : line.substr(text + 2);
}

} // namespace qn::emulator
