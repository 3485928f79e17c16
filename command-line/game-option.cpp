#include "command-line/game-option.h"

#include "tweak/model/types.h"

namespace qn::command_line {

std::string game_option_needs() {
    std::string names;
    for (auto game = GameType::TOS; game <= GameType::KMA; game = static_cast<GameType>(static_cast<int>(game) + 1)) {
        if (!names.empty()) names += game == GameType::KMA ? " or " : ", ";
        names += game_type_to_string(game);
    }
    return "a game (" + names + ")";
}

} // namespace qn::command_line
