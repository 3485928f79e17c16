#pragma once

#include "tweak/model/overlay.h"
#include "tweak/model/types.h"

#include <string>
#include <string_view>

namespace qn::plan {

// The board of one input, read in the game's grid: the one-line form split
// into rows of the game's columns. False for text that is no board or a
// board of another size than the game's, the reason then in `why` unless
// it is null; TOS also plans on its 8-row board, which adds the three rows
// above the normal one.
bool read_board(std::string_view text, GameType game, Overlay& overlay, std::string* why);

} // namespace qn::plan
