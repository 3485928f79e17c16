#pragma once

#include "tweak/model/types.h"

namespace qn {

// Sets g_game_settings for a game on the current screen class: the game
// type (NoGame: the game in front; PAD: the board variant of the PAD
// setting) and its board layout. Run AppSettings::init first, then read
// layout.valid to learn whether the game has a board on this screen.
void GameBoardInit(GameType game);

} // namespace qn
