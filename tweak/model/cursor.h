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
    constexpr void move(DirectionType direction);
    // Whether the step stays on a board of that size.
    constexpr bool move_valid(DirectionType direction, std::uint8_t cols, std::uint8_t rows) const;
    // Centre of the cell in screen points. `alt` places a cell of an
    // extended 8-row board, whose top three rows lie above the layout's board.
    Point point(bool alt) const;
};

static_assert(sizeof(Cursor) == 2 && std::is_trivially_copyable_v<Cursor>);

namespace cursor_detail {

struct Step {
    int dx;
    int dy;
};

// By direction, in the order of DirectionType.
inline constexpr Step kSteps[8] = {{0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}};

} // namespace cursor_detail

// Inline: the route search takes these steps for every route it tries.
constexpr void Cursor::move(DirectionType direction) {
    const auto d = static_cast<unsigned>(direction);
    if (d > 7) return;
    col = static_cast<std::uint8_t>(col + cursor_detail::kSteps[d].dx);
    row = static_cast<std::uint8_t>(row + cursor_detail::kSteps[d].dy);
}

constexpr bool Cursor::move_valid(DirectionType direction, std::uint8_t cols, std::uint8_t rows) const {
    const auto d = static_cast<unsigned>(direction);
    if (d > 7) return false;
    const cursor_detail::Step step = cursor_detail::kSteps[d];
    // Signed, so a board without rows or columns allows no step that needs them.
    const bool x_ok = step.dx < 0 ? col > 0 : step.dx == 0 || col < cols - 1;
    const bool y_ok = step.dy < 0 ? row > 0 : step.dy == 0 || row < rows - 1;
    return x_ok && y_ok;
}

} // namespace qn
