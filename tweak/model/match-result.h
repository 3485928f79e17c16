#pragma once

#include "tweak/model/container.h"
#include "tweak/model/grid.h"
#include "tweak/model/match.h"
#include "tweak/model/types.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qn {

inline constexpr std::size_t kMaxMatches = 20;
using MatchList = Container<Match, kMaxMatches>;

// The outcome of one matching pass over one cascade layer.
struct MatchResult {
    MatchList matches;
    std::uint8_t layer = 0;
    // Per cell the kind that dissolves there; None (3) where nothing does.
    std::uint8_t fill[kMaxCols][kMaxRows];
    std::uint8_t row_run[kMaxRows][kRuneTypeCount] = {}; // length - 1 of the last run per row and kind
    std::uint8_t col_run[kMaxCols][kRuneTypeCount] = {}; // the same per column
    float score = 0;
    float bonus = 0;

    MatchResult() { std::memset(fill, static_cast<int>(RuneType::None), sizeof fill); }

    bool dissolves(int col, int row) const { return fill[col][row] != static_cast<std::uint8_t>(RuneType::None); }
};

static_assert(std::is_trivially_copyable_v<MatchResult>);

} // namespace qn
