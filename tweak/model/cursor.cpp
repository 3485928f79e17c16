#include "tweak/model/cursor.h"

#include "tweak/model/settings.h"

#include <cmath>

namespace qn {
namespace {

// Truncated toward zero and wrapped into a byte, so points far off the
// board give values `valid` rejects. A coordinate that is no number at all
// (a layout without cell sizes) gives 255 instead of undefined behaviour.
std::uint8_t cell_index(double coordinate) {
    const double whole = std::trunc(coordinate);
    if (!std::isfinite(whole) || std::fabs(whole) > 1e15) return 255;
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(whole));
}

} // namespace

Cursor::Cursor(const Point& point) {
    const GameLayout& layout = g_game_settings.layout;
    col = cell_index((point.x - layout.screen_x()) / layout.screen_rune_width());
    row = cell_index((point.y - layout.screen_y()) / layout.screen_rune_height());
}

Cursor::Cursor(const Point& point, double width, double height)
    : col(cell_index(point.x / width)), row(cell_index(point.y / height)) {}

Point Cursor::point(bool alt) const {
    const GameLayout& layout = g_game_settings.layout;
    const double scale = g_app_settings.scale();
    const double px = layout.x + layout.rune_width * (col + 0.5);
    double py = layout.rune_height * (row + 0.5) + layout.y;
    if (alt) py -= 3 * layout.rune_height;
    return Point(std::round(px / scale), std::round(py / scale));
}

} // namespace qn
