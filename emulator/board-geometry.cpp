/*
 * Converts a game's board layout from pixels to points and answers where a point falls on the
 * board. of() looks up the layout for a screen class and divides it by that class's scale. The
 * other methods work on the resulting origin, cell size and grid.
 */
#include "emulator/board-geometry.h"

#include "tweak/recognition/board-layout.h"

#include <algorithm>
#include <cmath>

namespace qn::emulator {

std::optional<BoardGeometry> BoardGeometry::of(GameType game, std::uint8_t screen_class) {
    const auto layout = board_layout(game, screen_class);
    if (!layout) return std::nullopt;
    AppSettings screen;
    screen.screen_class = screen_class;
    // The AppSettings here serves only to get scale() for the given screen class.
    return from_layout(*layout, screen.scale());
}

BoardGeometry BoardGeometry::from_layout(const GameLayout& layout, double scale) {
    return {layout.x / scale,           layout.y / scale, layout.rune_width / scale,
            layout.rune_height / scale, layout.cols,      layout.rows};
}

bool BoardGeometry::contains(const Point& point) const {
    // The right and bottom edges are excluded, so a point at exactly x + cols * cell_width is
    // outside.
    return point.x >= x && point.y >= y && point.x < x + cols * cell_width && point.y < y + rows * cell_height;
}

Cell BoardGeometry::nearest_cell(const Point& point) const {
    const auto index = [](double offset, double size, int count) {
        // floor, then clamp into 0..count-1, so a point before the board gives 0 and one past it
        // gives the last index: offset 250 with size 100 and 3 columns gives 2.
        return std::clamp(static_cast<int>(std::floor(offset / size)), 0, count - 1);
    };
    return {index(point.x - x, cell_width, cols), index(point.y - y, cell_height, rows)};
}

bool BoardGeometry::well_inside(const Point& point, Cell cell) const {
    // The middle 70% of the cell each way.
    constexpr double kReach = 0.35;
    const Point middle = centre(cell);
    return std::fabs(point.x - middle.x) < kReach * cell_width && std::fabs(point.y - middle.y) < kReach * cell_height;
}

Point BoardGeometry::clamped(const Point& point) const {
    // Unlike contains, clamping keeps the far edge itself as a valid point.
    return Point(std::clamp(point.x, x, x + cols * cell_width), std::clamp(point.y, y, y + rows * cell_height));
}

Point BoardGeometry::centre(Cell cell) const {
    // The 0.5 puts the point at the cell's middle: column 2 with width 100 from x = 10 gives 260.
    return Point(x + (cell.col + 0.5) * cell_width, y + (cell.row + 0.5) * cell_height);
}

} // namespace qn::emulator
