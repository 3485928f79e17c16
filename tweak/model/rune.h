#pragma once

#include "tweak/model/types.h"

#include <cstdint>
#include <type_traits>

namespace qn {

// One cell of a board.
struct Rune {
    RuneType type = RuneType::Unknown;
    RuneAdditionType addition_type = RuneAdditionType::Normal;
    PriorityType priority = PriorityType::Normal;
    bool enchanted = false;
    bool movable = false; // a route may pass through the cell

    constexpr Rune() = default;
    constexpr Rune(RuneType kind, PriorityType rune_priority, bool is_enchanted, bool is_movable)
        : type(kind), priority(rune_priority), enchanted(is_enchanted), movable(is_movable) {}

    // Only the kind and the movable flag tell two cells apart.
    constexpr bool operator==(const Rune& other) const { return type == other.type && movable == other.movable; }

    // Kinds 1..13.
    constexpr bool valid() const {
        const auto kind = static_cast<std::uint8_t>(type);
        return kind >= 1 && kind < kRuneTypeCount;
    }
};

static_assert(sizeof(Rune) == 5 && std::is_trivially_copyable_v<Rune>);

} // namespace qn
