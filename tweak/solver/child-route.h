#pragma once

#include "tweak/model/match-result.h"
#include "tweak/model/types.h"

#include <cstdint>
#include <type_traits>

namespace qn {

// What evaluating a route decides: the fields of qn::Solution that
// evaluate_solution writes.
struct RouteOutcome {
    bool solved = false;
    double weight = 0;
    std::uint8_t combo_times = 0;
    MatchList matches;
};

// One move of a frontier route, evaluated but not yet a route of its own:
// a generation scores every child and copies the parent's whole record
// only for the children it keeps.
struct ChildRoute {
    std::uint32_t parent = 0; // index in the frontier
    DirectionType direction = DirectionType::Up;
    bool carried = false; // the parent itself, carried on as the elite
    std::uint8_t length = 0; // moves of the route
    RouteOutcome outcome;
};

static_assert(std::is_trivially_copyable_v<ChildRoute>);

} // namespace qn
