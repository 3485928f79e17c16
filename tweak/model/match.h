#pragma once

#include "tweak/model/types.h"

#include <cstdint>
#include <type_traits>

namespace qn {

// One combo: a connected group of one kind dissolving in one cascade layer.
struct Match {
    std::uint8_t index = 0; // cascade layer, 0 = dissolved by the drag itself
    RuneType type = RuneType::Unknown;
    std::uint8_t count = 0; // cells of the group

    bool operator==(const Match&) const = default;
};

static_assert(sizeof(Match) == 3 && std::is_trivially_copyable_v<Match>);

} // namespace qn
