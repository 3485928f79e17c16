#pragma once

#include "qn/struct/basic-types.h"
#include "tweak/model/container.h"
#include "tweak/model/cursor.h"
#include "tweak/model/match-result.h"
#include "tweak/model/overlay.h"
#include "tweak/model/types.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace qn {

inline constexpr std::size_t kMaxRouteLength = 192;
using Route = Container<DirectionType, kMaxRouteLength>;

// One planned route and what it achieves. A plain value: the search copies
// and ranks many thousands of them per generation.
struct Solution {
    std::uint64_t algorithm_index = 0; // planning generation the search started with
    bool done = false;                 // the search has already extended this route
    bool solved = false;               // the strategy's board goal was reached
    double weight = 0;                 // score of the route
    double algorithm_time = 0;         // seconds the search took
    std::uint8_t combo_times = 0;      // cascade layers that matched
    Overlay overlay;                   // the board after the moves, before anything dissolves
    Cursor begin_cursor;               // where the finger goes down
    Cursor cursor;                     // where the finger is after the route
    Route dirs;
    MatchList matches; // combos of all layers, in layer order

    // The board takes the current layout's size.
    Solution();

    void reset() { *this = Solution(); }
    // Empties the route and places both cursors at `cell`.
    void set_begin(const Cursor& cell);
    std::size_t combo() const { return matches.size(); }

    // Seconds after the replay until the board should be at rest.
    double run_delay() const;
    // The route as screen points for the replay; empty when it cannot be walked.
    std::vector<Point> mapping_to_screen() const;
    // Whether the route, walked on `board`, meets a cell that is not movable
    // after its first k + 1 moves (the last cell reached is not tested).
    bool is_block(const Overlay& board, std::size_t k) const;
    // The cell reached after the first k moves; begin for 0 or k past the route.
    Cursor get_cursor_at_index(std::size_t k) const;

    std::string combo_message() const;
    std::string combo_line_message() const;
};

static_assert(std::is_trivially_copyable_v<Solution>, "the search copies solutions as blocks");

} // namespace qn
