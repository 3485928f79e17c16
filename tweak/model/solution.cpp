/*
 * Describes one planned drag route and the board it leaves, and turns it into replay data and
 * text. set_begin starts an empty route at a cell, and dirs is then walked from begin_cursor,
 * bounded by the overlay's size. The match list feeds the delay estimate and both combo texts.
 */
#include "tweak/model/solution.h"

#include "tweak/model/settings.h"

#include <algorithm>

namespace qn {
namespace {

std::string rune_name(RuneType type) {
    // Traditional Chinese shows the rune's character; every other language shows its upper-case
    // letter.
    return g_game_settings.preferences.language == LanguageType::TraditionalChinese
               ? rune_type_to_chinese_string(type, true)
               : rune_type_to_string(type, true);
}

void append_match(std::string& text, const Match& match) {
    text.append(rune_name(match.type)).append(" ").append(std::to_string(match.count)).append(" ");
}

} // namespace

// The overlay takes its columns and rows from the current layout.
Solution::Solution() : overlay(g_game_settings.layout.cols, g_game_settings.layout.rows) {}

void Solution::set_begin(const Cursor& cell) {
    dirs.clear();
    begin_cursor = cell;
    cursor = cell;
}

double Solution::run_delay() const {
    if (g_game_settings.game_type == GameType::KMA) return 1.0;
    const double per_combo = g_game_settings.game_type == GameType::TOS ? 0.2 : 0.4;
    // With assumed min_move 0.1 on TOS, 10 moves, 2 layers and 5 combos: 0.1 * 12 + 1.0 + 0.2 * 5
    // = 3.2 seconds.
    return g_game_settings.preferences.min_move * static_cast<double>(dirs.size() + 2) + 0.5 * combo_times +
           per_combo * static_cast<double>(combo());
}

std::vector<Point> Solution::mapping_to_screen() const {
    // A route on an extended board lies partly above the layout's board.
    const bool alt = g_game_settings.game_type == GameType::TOS && overlay.rows == 8;
    std::vector<Point> points;
    // One point per cell visited: the start plus one per move.
    points.reserve(dirs.size() + 1);
    Cursor at = begin_cursor;
    for (DirectionType d : dirs) {
        points.push_back(at.point(alt));
        // A move off the board makes the whole route unusable, so no partial path is returned.
        if (!at.move_valid(d, overlay.cols, overlay.rows)) return {};
        at.move(d);
    }
    if (!(at == cursor)) return {};
    points.push_back(at.point(alt));
    return points;
}

bool Solution::is_block(const Overlay& board, std::size_t k) const {
    Cursor at = begin_cursor;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        // The cell tested here is the one reached after i moves, so the cell after the last move
        // is never tested.
        if (i > k && !board.rune(at).movable) return true;
        // An invalid move is skipped and the walk stays on its cell.
        if (at.move_valid(dirs[i], overlay.cols, overlay.rows)) at.move(dirs[i]);
    }
    return false;
}

Cursor Solution::get_cursor_at_index(std::size_t k) const {
    Cursor at = begin_cursor;
    // A k equal to the route length also yields the start, not the end cell.
    if (k == 0 || k >= dirs.size()) return at;
    for (std::size_t i = 0; i < k; ++i) {
        if (at.move_valid(dirs[i], overlay.cols, overlay.rows)) at.move(dirs[i]);
    }
    return at;
}

std::string Solution::combo_message() const {
    std::string text = "combo : ";
    text.append(std::to_string(combo()));
    for (std::size_t i = 0; i < combo(); ++i) {
        // A new line opens each time the layer index changes, so matches must arrive grouped by
        // layer.
        if (i == 0 || matches[i].index != matches[i - 1].index) {
            text.append("\n").append(std::to_string(matches[i].index)).append(" - ");
        }
        append_match(text, matches[i]);
    }
    return text.append("\n");
}

std::string Solution::combo_line_message() const {
    std::vector<Match> by_layer(matches.begin(), matches.end());
    // Deepest layer first; stable_sort keeps each layer's matches in their listed order.
    std::stable_sort(by_layer.begin(), by_layer.end(),
                     [](const Match& a, const Match& b) { return a.index > b.index; });
    std::string text = "combo : ";
    text.append(std::to_string(combo())).append(" ");
    for (const Match& match : by_layer) append_match(text, match);
    return text;
}

} // namespace qn
