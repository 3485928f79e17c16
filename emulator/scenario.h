#pragma once

#include "emulator/puzzle-game.h"
#include "tweak/model/types.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qn::emulator {

// The screen the TOS game starts on.
enum class Scenario : std::uint8_t {
    normal,
    // Every rune hidden behind a question mark until a finger touches the board.
    question,
    // A message dialog over the board.
    dialog,
    // The boundary-break board.
    boundary,
    // The three Dragonary Craft boards.
    dragonary_connection,
    dragonary_destruction,
    dragonary_transposition,
    // A few weathered runes, and more weather at each drag.
    weathered,
    // A few frozen runes, which thaw as runes dissolve beside them.
    frozen,
};

// SANGOPUZZLE and MASM close their columns towards the top row; the rest
// let their runes fall.
Closing closing_of(GameType game);

// In the order --help lists them.
const std::vector<Scenario>& all_scenarios();
std::string_view scenario_name(Scenario scenario);
std::optional<Scenario> scenario_named(std::string_view name);

// The game as the app starts it: TOS on the scenario's screen, any other
// game (whatever the scenario) on a random board of cols by rows; its
// board closes up as the game's does.
PuzzleGame starting_game(GameType game, int cols, int rows, Scenario scenario, std::uint64_t seed, GameTiming timing);

} // namespace qn::emulator
