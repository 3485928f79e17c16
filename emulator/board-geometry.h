#pragma once

#include "emulator/rune-grid.h"
#include "qn/struct/basic-types.h"
#include "tweak/model/settings.h"

#include <cstdint>
#include <optional>

namespace qn::emulator {

// Where a game shows its board, in screen points.
struct BoardGeometry {
    double x = 0;
    double y = 0;
    double cell_width = 0;
    double cell_height = 0;
    int cols = 0;
    int rows = 0;

    // The board exactly where recognition looks for it on that screen
    // class; nothing where it does not look at all.
    static std::optional<BoardGeometry> of(GameType game, std::uint8_t screen_class);
    // From a layout in pixels of the screenshot and the screen's scale.
    static BoardGeometry from_layout(const GameLayout& layout, double scale);

    bool contains(const Point& point) const;
    // The cell under the point; a point off the board counts for the
    // nearest cell on it, as a held rune stays at the board's edge.
    Cell nearest_cell(const Point& point) const;
    // Whether the point lies in the middle of the cell, away from its
    // edges and corners.
    bool well_inside(const Point& point, Cell cell) const;
    // The point moved onto the board.
    Point clamped(const Point& point) const;
    Point centre(Cell cell) const;
};

} // namespace qn::emulator
