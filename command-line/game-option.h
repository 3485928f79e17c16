#pragma once

#include <string>

namespace qn::command_line {

// What --game needs, in every program: "a game (TOS, PAD, ..., MASM or KMA)".
std::string game_option_needs();

} // namespace qn::command_line
