/*
 * Builds each problem message from fixed English pieces around the caller's names and values. Only
 * complain writes anything, and it escapes the control bytes in the message before printing it.
 */
#include "command-line/wording.h"

#include "qn/fundamental/utility.h"

#include <iostream>

namespace qn::command_line {

void complain(std::string_view program, std::string_view message) {
    std::cerr << program << ": " << fundamental::string::control_bytes_escaped(message) << "\n";
}

std::string option_needs(std::string_view option, std::string_view needs) {
    return std::string(option) + " needs " + std::string(needs);
}

std::string bad_value(std::string_view option, std::string_view value, std::string_view needs) {
    // Built on option_needs, so a missing value and a refused value begin with the same words.
    return option_needs(option, needs) + ", not \"" + std::string(value) + "\"";
}

std::string one_of(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // A comma goes between names and " or " before the last: {"A","B","C"} gives "A, B or C".
        // A single name stands alone, and no names give an empty string.
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += names[i];
    }
    return text;
}

std::string number_from(long low, long high) {
    return "a number from " + std::to_string(low) + " to " + std::to_string(high);
}

std::string exclude_each_other(std::string_view first, std::string_view second) {
    return std::string(first) + " and " + std::string(second) + " exclude each other";
}

std::string cannot_read(std::string_view file_and_why) {
    return "cannot read " + std::string(file_and_why);
}

} // namespace qn::command_line
