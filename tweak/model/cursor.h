#pragma once

#include "qn/struct/basic-types.h"
#include "tweak/model/types.h"

#include <cstdint>
#include <type_traits>

namespace qn {

// A board position: column and row, rows counted downwards from the top.
struct Cursor {
    std::uint8_t col = 0;
    std::uint8_t row = 0;

    constexpr Cursor() = default;
    constexpr Cursor(std::uint8_t x, std::uint8_t y) : col(x), row(y) {}
    // The cell under a screen point, through the global layout. Points up
    // to a cell left of or above the board give 0; farther ones give values
    // that `valid` rejects.
    explicit Cursor(const Point& point);
    // The cell under a point of a grid whose cells measure width x height.
    Cursor(const Point& point, double width, double height);

    constexpr bool operator==(const Cursor&) const = default;

    constexpr bool valid(std::uint8_t cols, std::uint8_t rows) const { return col < cols && row < rows; }
    // One step in byte arithmetic, unchecked; directions above 7 do nothing.
    void move(DirectionType direction);
    // Whether the step stays on a board of that size.
    bool move_valid(DirectionType direction, std::uint8_t cols, std::uint8_t rows) const;
    // Centre of the cell in screen points. `alt` places a cell of an
    // extended 8-row board, whose top three rows lie above the layout's board.
    Point point(bool alt) const;
};

static_assert(sizeof(Cursor) == 2 && std::is_trivially_copyable_v<Cursor>);

} // namespace qn
