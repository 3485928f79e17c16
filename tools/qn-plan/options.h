#pragma once

#include "tweak/model/settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qn::plan {

enum class DragonaryCraft : std::uint8_t { None, PatternOfConnection, SpellOfDestruction, SealOfTransposition };

struct StartCell {
    std::uint8_t col = 0;
    std::uint8_t row = 0;
};

// What one run of qn-plan is asked to do.
struct Options {
    GameSettings settings;          // copied into the global record for every board
    std::vector<std::string> boards; // boards given as arguments
    std::optional<std::string> file; // "-" reads standard input
    std::optional<StartCell> start;
    DragonaryCraft dragonary_craft = DragonaryCraft::None;
    bool json = false;
    bool summary = false;
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error; // empty when the command line was good
};

// `settings` is the record the options change (normally the defaults).
ParseResult parse_options(const std::vector<std::string>& arguments, const GameSettings& settings);

extern const char* const kUsage;

} // namespace qn::plan
