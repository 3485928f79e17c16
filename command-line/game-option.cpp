/*
 * Builds the --game wording by stepping GameType's integer value from TOS to KMA, naming each
 * value with game_type_to_string and joining the names with one_of.
 */
#include "command-line/game-option.h"

#include "command-line/wording.h"
#include "tweak/model/types.h"

#include <vector>

namespace qn::command_line {

std::string game_option_needs() {
    std::vector<std::string> names;
    for (auto game = GameType::TOS; game <= GameType::KMA; game = static_cast<GameType>(static_cast<int>(game) + 1)) {
        names.push_back(game_type_to_string(game));
    }
    return "a game (" + one_of(names) + ")";
}

} // namespace qn::command_line
