#pragma once

#include "tweak/model/settings.h"

#include <opencv2/core/types.hpp>

#include <cstdint>
#include <optional>

namespace qn {

// The size of a portrait screenshot of the screen class as recognition
// reads it: pixels, or points on class 3 (an iPad's screenshot is redrawn
// at one pixel per point). Nothing for class 0 and above 8.
std::optional<cv::Size> screenshot_size(std::uint8_t screen_class);

// Where a game's board lies on a screen class, in pixels of the screenshot
// as recognition reads it (points on class 3, which is redrawn at one pixel
// per point first). Nothing for a class the game has no entry for, and for
// games outside 1 to 9.
std::optional<GameLayout> board_layout(GameType game, std::uint8_t screen_class);

// Stores the game's grid size into the layout of g_game_settings and, when
// the current screen class has an entry, its geometry with valid set; an
// earlier geometry stays otherwise.
void GameBoardInitTOS();
void GameBoardInitPAD();
void GameBoardInitPADW();
void GameBoardInitPAD7x6();
void GameBoardInitPAD5x4();
void GameBoardInitSANGO();
void GameBoardInitSANGOPUZZLE();
void GameBoardInitMASM();
void GameBoardInitKMA();

// The game's function above; nothing for types outside 1 to 9.
void GameBoardInitGame(GameType game);

} // namespace qn
