#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qn::command_line {

// A count with its words in the number it takes: "1 combo", "2 combos".
inline std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace qn::command_line
