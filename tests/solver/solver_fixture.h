#pragma once

#include "tests/model/board_fixture.h"
#include "tweak/model/match-result.h"
#include "tweak/model/settings.h"

#include <string>
#include <string_view>

namespace qn::testing {

// A board in the text form that the layout is set to, as during a search.
inline Overlay layout_board(std::string_view text, std::uint8_t cols = 0) {
    Overlay overlay = board(text, cols);
    g_game_settings.layout.cols = overlay.cols;
    g_game_settings.layout.rows = overlay.rows;
    return overlay;
}

// Fresh TOS settings for a search on a board of the layout's size, with
// or without the boundary revolution.
inline void tos_settings(std::uint8_t layout_cols, std::uint8_t layout_rows, bool boundary_revolution) {
    g_game_settings = GameSettings();
    g_game_settings.game_type = GameType::TOS;
    g_game_settings.layout.cols = layout_cols;
    g_game_settings.layout.rows = layout_rows;
    g_game_settings.tos.boundary_revolution = boundary_revolution;
    g_game_settings.setup();
}

// A seed of its own for each rule set.
inline std::uint32_t rule_set_seed(const char* name, int cols, int rows) {
    return static_cast<std::uint32_t>(std::string_view(name).size()) * 7919u + static_cast<std::uint32_t>(cols) * 31u +
           static_cast<std::uint32_t>(rows);
}

// The fill grid row by row: the letter of the dissolving kind, '.' where nothing dissolves.
inline std::string fill_text(const MatchResult& result, int cols, int rows) {
    std::string text;
    for (int y = 0; y < rows; ++y) {
        if (y > 0) text += '\n';
        for (int x = 0; x < cols; ++x) {
            text += result.dissolves(x, y) ? rune_type_to_string(static_cast<RuneType>(result.fill[x][y]), true) : ".";
        }
    }
    return text;
}

// The combo list as "R5 B3", each with its layer when not 0 ("R5@1").
inline std::string combos_text(const MatchResult& result) {
    std::string text;
    for (const Match& match : result.matches) {
        if (!text.empty()) text += ' ';
        text.append(rune_type_to_string(match.type, true)).append(std::to_string(match.count));
        if (match.index != 0) text.append("@").append(std::to_string(match.index));
    }
    return text;
}

} // namespace qn::testing
