#pragma once

#include "emulator/puzzle-game.h"
#include "emulator/rune-grid.h"
#include "tweak/model/types.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace qn::emulator {

// The runes a game plays with: the six colours, KMA without hearts.
std::vector<RuneType> rune_kinds(GameType game);

// How TOS shows a rune with a mark: the picture of the look; nothing for a
// plain rune, which shows its colour.
std::optional<RuneLook> look_of(RuneType kind, const RuneMark& mark);

// The game's screen showing `view` (CV_8UC4, R G B X, the screen class's
// screenshot size): each plain rune drawn in a colour the game's
// recognition reads as it, each marked TOS rune as the picture of its look,
// empty cells as bare background, which reads as no rune; a dialog covers
// the middle rows, and framed cells show the frame's edge on top. An 8-row
// TOS board reaches three rows above the normal one. `frame` seeds the
// picture's slight noise. The game needs a board on the screen class.
cv::Mat draw_game_screen(GameType game, std::uint8_t screen_class, const GameView& view, std::uint64_t frame);

} // namespace qn::emulator
