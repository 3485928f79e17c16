#pragma once

#include "tweak/model/cursor.h"
#include "tweak/model/grid.h"
#include "tweak/model/rune.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace qn {

// The rune grid of one board state. Only [0, cols) x [0, rows) belong to
// the board; the rest of the storage keeps default runes.
struct Overlay : AbstractOverlay {
    std::uint8_t color_nums[kRuneTypeCount] = {}; // runes per kind, by statistics
    Rune runes[kMaxCols][kMaxRows] = {};
    std::uint8_t max_combo = 0; // combo estimate, by statistics
    bool unstatistics = true;

    Overlay() = default;
    Overlay(std::uint8_t board_cols, std::uint8_t board_rows);

    // The cursor must lie within the storage; nothing checks it.
    Rune& rune(const Cursor& cursor) { return runes[cursor.col][cursor.row]; }
    const Rune& rune(const Cursor& cursor) const { return runes[cursor.col][cursor.row]; }

    // Counts and runes of the board compared with Rune's equality.
    bool operator==(const Overlay& other) const;

    // Counts the kinds and estimates the most combos the board can give;
    // `big` for 8-row boards.
    void statistics(bool big);
    // Every board cell becomes kind 0; the other rune fields and the estimate stay.
    void reset();
    void remove_focuse_runestones();
    void set_invalid_runestones_for_movable();
    // A 5-row source fills rows 3..7 of this overlay; any other source changes nothing.
    void copy_from_normal(const Overlay& source);

    // The board as text, one line per row from the top, each cell's name
    // followed by a space; starts with a line break.
    std::string message() const;
    void print() const {}

    // Board tests; an unknown cell is one of kind 0.
    bool valid(std::uint8_t tolerance) const;
    bool except_game_board() const;
    bool on_game_board() const;
    bool on_obstacle_game_board() const;
    bool on_message_dialog() const;
    bool on_all_question_board() const;
    bool on_boundary_breaking_borad() const;
    bool on_dragonary_craft_borad() const;
};

static_assert(std::is_trivially_copyable_v<Overlay>, "searches copy boards by value");
static_assert(sizeof(Overlay) <= 300, "keep the board compact: it is copied in the search's inner loop");

} // namespace qn
