#pragma once

#include "emulator/rune-grid.h"
#include "tweak/model/types.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <vector>

namespace qn::emulator {

// The runes a game plays with: the six colours, KMA without hearts.
std::vector<RuneType> rune_kinds(GameType game);

// The game's screen showing `shown` (CV_8UC4, R G B X, the screen class's
// screenshot size): each rune drawn as the game's recognition reads it,
// empty cells as bare background, which reads as no rune. `frame` seeds
// the picture's slight noise. The game needs a board on the screen class.
cv::Mat draw_game_screen(GameType game, std::uint8_t screen_class, const RuneGrid& shown, std::uint64_t frame);

} // namespace qn::emulator
