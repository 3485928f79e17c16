// The planner's first match detection, cell by cell, kept as the reference
// that the mask detection is checked against.
#include "tests/solver/reference_detection.h"

#include "tweak/model/settings.h"
#include "tweak/solver/match-detection.h"

#include <algorithm>
#include <cstring>

namespace qn::reference {
namespace {

constexpr std::uint8_t kNone = static_cast<std::uint8_t>(RuneType::None);
constexpr std::uint8_t kHeart = static_cast<std::uint8_t>(RuneType::Heart);

using Fill = std::uint8_t[kMaxCols][kMaxRows];

int board_cols(const Overlay& overlay) { return std::min<int>(overlay.cols, kMaxCols); }
int board_rows(const Overlay& overlay) { return std::min<int>(overlay.rows, kMaxRows); }

// Walks each line of the board (rows when `along_rows`, else columns) and
// marks every window of three equal runes, or of two where pairs dissolve.
template <bool along_rows>
void mark_runs(MatchResult& result, const Overlay& overlay) {
    const GameSettings& settings = g_game_settings;
    bool pairs[kRuneTypeCount];
    for (int t = 0; t < kRuneTypeCount; ++t) {
        pairs[t] = settings.tos.short_combo[t] || settings.tos.boundary_revolution;
    }
    const int lines = along_rows ? board_rows(overlay) : board_cols(overlay);
    const int length = along_rows ? board_cols(overlay) : board_rows(overlay);
    for (int line = 0; line < lines; ++line) {
        auto cell = [&](int i) -> std::uint8_t& {
            return along_rows ? result.fill[i][line] : result.fill[line][i];
        };
        auto kind = [&](int i) {
            return static_cast<std::uint8_t>(along_rows ? overlay.runes[i][line].type : overlay.runes[line][i].type);
        };
        std::uint8_t before = kNone; // p
        std::uint8_t two_before = kNone; // q
        for (int i = 0; i < length; ++i) {
            const std::uint8_t c = kind(i);
            if (c >= kHeart && c < kRuneTypeCount && c == before) {
                if (two_before == before) {
                    cell(i) = cell(i - 1) = cell(i - 2) = c;
                } else if (pairs[c]) {
                    cell(i) = cell(i - 1) = c;
                }
            }
            two_before = before;
            before = c;
        }
    }
}

// Floods each group of one kind in a copy of fill, column by column, and
// records it as a combo. Cells are marked when pushed, so each enters the
// stack once and a group is always found whole, however large.
template <bool drop_small_groups>
void flood(MatchResult& result, const Overlay& overlay) {
    const GameLayout& layout = g_game_settings.layout;
    const int last_col = std::min<int>(layout.cols, kMaxCols) - 1;
    const int last_row = std::min<int>(layout.rows, kMaxRows) - 1;
    Fill copy;
    std::memcpy(copy, result.fill, sizeof copy);
    std::uint8_t stack[kMaxCols * kMaxRows]; // cells as col * 8 + row
    std::uint8_t group[kMaxCols * kMaxRows];
    const int cols = board_cols(overlay);
    const int rows = board_rows(overlay);
    for (int x0 = 0; x0 < cols; ++x0) {
        for (int y0 = 0; y0 < rows; ++y0) {
            const std::uint8_t t = copy[x0][y0];
            if (t < kHeart) continue;
            int top = 0;
            int count = 0;
            auto push = [&](int x, int y) {
                if (copy[x][y] != t) return;
                copy[x][y] = kNone;
                stack[top++] = static_cast<std::uint8_t>(x * kMaxRows + y);
            };
            push(x0, y0);
            while (top > 0) {
                const std::uint8_t at = stack[--top];
                group[count++] = at;
                const int x = at / kMaxRows;
                const int y = at % kMaxRows;
                if (x > 0) push(x - 1, y);
                if (x < last_col) push(x + 1, y);
                if (y > 0) push(x, y - 1);
                if (y < last_row) push(x, y + 1);
            }
            if (drop_small_groups && count < 3) {
                for (int i = 0; i < count; ++i) result.fill[group[i] / kMaxRows][group[i] % kMaxRows] = kNone;
                continue;
            }
            result.matches.push_back({result.layer, static_cast<RuneType>(t), static_cast<std::uint8_t>(count)});
        }
    }
}

} // namespace

void overlay_fill_match_horizontal(MatchResult& result, const Overlay& overlay) {
    mark_runs<true>(result, overlay);
}

void overlay_fill_match_vertical(MatchResult& result, const Overlay& overlay) {
    mark_runs<false>(result, overlay);
}

void overlay_flooding_match(MatchResult& result, const Overlay& overlay) { flood<false>(result, overlay); }

void overlay_flooding_match_for_boundary_revolution(MatchResult& result, const Overlay& overlay) {
    flood<true>(result, overlay);
}

void overlay_matches(MatchResult& result, const Overlay& overlay, bool horizontal, bool vertical) {
    std::memset(result.fill, kNone, sizeof result.fill);
    if (horizontal) reference::overlay_fill_match_horizontal(result, overlay);
    if (vertical) reference::overlay_fill_match_vertical(result, overlay);
    // The pattern scans are the planner's own: the masks left them as they were.
    qn::overlay_match_pattern_cols(result, overlay);
    qn::overlay_match_pattern_rows(result, overlay);
    if (g_game_settings.tos.boundary_revolution) {
        reference::overlay_flooding_match_for_boundary_revolution(result, overlay);
    } else {
        reference::overlay_flooding_match(result, overlay);
    }
}

} // namespace qn::reference
