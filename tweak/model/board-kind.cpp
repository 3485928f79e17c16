// The tests that tell which kind of screen a recognised board shows.
#include "tweak/model/overlay.h"

#include "qn/fundamental/debug.h"
#include "tweak/model/settings.h"

#include <algorithm>

namespace qn {
namespace {

bool unknown(const Rune& rune) { return rune.type == RuneType::Unknown; }
bool monochrome(const Rune& rune) { return rune.addition_type == RuneAdditionType::Monochrome; }
bool freeze(const Rune& rune) { return rune.addition_type == RuneAdditionType::Freeze; }

// Counts the cells of columns [x0, x1) and rows [y0, y1) that pass `test`.
template <typename Test>
int count(const Overlay& overlay, int x0, int x1, int y0, int y1, Test test) {
    int n = 0;
    for (int x = x0; x < x1; ++x) {
        // Cells are indexed column first, then row.
        for (int y = y0; y < y1; ++y) n += test(overlay.runes[x][y]) ? 1 : 0;
    }
    return n;
}

template <typename Test>
int count(const Overlay& overlay, Test test) {
    return count(overlay, 0, overlay.cols, 0, overlay.rows, test);
}

int unknown_cells(const Overlay& overlay) { return count(overlay, unknown); }

// Known cells that are monochrome or frozen over.
bool has_monochrome_or_freeze(const Overlay& overlay) {
    return count(overlay, [](const Rune& r) { return !unknown(r) && (monochrome(r) || freeze(r)); }) > 0;
}

bool is_tos() { return g_game_settings.game_type == GameType::TOS; }

} // namespace

// Rejects a board that mixes monochrome cells with other known, unfrozen cells. It then limits
// unknown cells to min(tolerance, 2) when any monochrome or frozen cell shows, and to tolerance
// otherwise. E.g. tolerance 3 with one frozen cell: 3 unknowns fail, 2 pass.
bool Overlay::valid(std::uint8_t tolerance) const {
    const int monochromes = count(*this, [](const Rune& r) { return !unknown(r) && monochrome(r); });
    // Frozen cells fall in neither group, so they never cause a mix.
    const int others = count(*this, [](const Rune& r) { return !unknown(r) && !monochrome(r) && !freeze(r); });
    if (monochromes > 0 && others > 0) return false;
    const int unknowns = unknown_cells(*this);
    if (has_monochrome_or_freeze(*this) && unknowns > std::min<int>(tolerance, 2)) return false;
    if (unknowns > tolerance) return false;
    return !except_game_board();
}

// A screen washed in light: no game board.
bool Overlay::except_game_board() const {
    const int lights = count(*this, [](const Rune& r) { return r.type == RuneType::Light; });
    // More than 20 light cells, with exactly as many monochrome cells as light ones.
    return lights > 20 && lights == count(*this, monochrome);
}

bool Overlay::on_game_board() const { return valid(g_game_settings.preferences.decode_tolerance); }

// Also accepts a TOS board with one fully hidden edge row or column.
bool Overlay::on_obstacle_game_board() const {
    if (on_game_board()) return true;
    // The fallback applies only to TOS, only with obstacle skipping on, and only on a board with
    // no monochrome or frozen cells.
    if (!is_tos() || !g_game_settings.auto_skip_obstacle || has_monochrome_or_freeze(*this)) return false;
    const int unknowns = unknown_cells(*this);
    const bool from_top_left = unknown(runes[0][0]);
    // Six unknowns must fill one whole row: the top one if the top-left cell is unknown, otherwise
    // the bottom one.
    if (unknowns == 6) {
        const int y = from_top_left ? 0 : rows - 1;
        return y >= 0 && count(*this, 0, cols, y, y + 1, unknown) == 6;
    }
    // Five unknowns must fill one whole column: the leftmost if the top-left cell is unknown,
    // otherwise the rightmost.
    if (unknowns == 5) {
        const int x = from_top_left ? 0 : cols - 1;
        return x >= 0 && count(*this, x, x + 1, 0, rows, unknown) == 5;
    }
    return false;
}

bool Overlay::on_message_dialog() const {
    // TOS only: the top two rows are fully known, more than five cells elsewhere are unknown, and
    // no cell is monochrome.
    return is_tos() && count(*this, 0, cols, 0, std::min<int>(2, rows), unknown) == 0 &&
           unknown_cells(*this) > 5 && count(*this, monochrome) == 0;
}

bool Overlay::on_all_question_board() const {
    // Every cell must be a question rune, and a board with no cells also passes.
    return count(*this, [](const Rune& r) { return r.type != RuneType::Question; }) == 0;
}

bool Overlay::on_boundary_breaking_borad() const {
    const int top = std::min<int>(3, rows);
    const int u = count(*this, 0, cols, 0, top, unknown);
    const int v = count(*this, 0, cols, top, rows, unknown);
    const int m = count(*this, monochrome);
    const int f = count(*this, freeze);
    const int o = count(*this, [](const Rune& r) { return !monochrome(r) && !freeze(r); });
    // Up to 6 unknowns in the top three rows and 8 below. Frozen cells lower the limit below to 4.
    // Monochrome cells do the same and require every cell, unknown ones included, to be monochrome
    // or frozen. A light-washed screen never passes.
    return u <= 6 && v <= 8 && !(f > 0 && v > 4) && !(m > 0 && (v > 4 || o > 0)) && !except_game_board();
}

bool Overlay::on_dragonary_craft_borad() const {
    if (!is_tos() || cols != 6 || rows != 8) return false;
    // A 6 x 8 TOS board whose two bottom corners are known and whose top row has at most one
    // unknown passes outright. Any other 6 x 8 TOS board falls back to the boundary-breaking test.
    if (!unknown(runes[0][7]) && !unknown(runes[5][7]) && count(*this, 0, cols, 0, 1, unknown) <= 1) {
        fundamental::Debug::instance().message(3, "overlay_is_dragonary_craft_borad_for_analysis ok");
        return true;
    }
    return on_boundary_breaking_borad();
}

} // namespace qn
