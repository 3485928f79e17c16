#pragma once

#include "emulator/puzzle-game.h"
#include "emulator/rune-grid.h"
#include "tweak/model/board-text.h"
#include "tweak/model/overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace qn::emulator::testing {

// The six colours of a TOS board.
inline const std::vector<RuneType> kSixKinds{RuneType::Heart, RuneType::Water, RuneType::Fire,
                                             RuneType::Wood,  RuneType::Light, RuneType::Dark};

// A board in the board text form, "I" for an empty cell; fails the test
// on bad text.
inline RuneGrid grid(std::string_view text) {
    Overlay overlay;
    std::string error;
    EXPECT_TRUE(board_text::parse(text, overlay, error)) << error << " in:\n" << text;
    RuneGrid board(overlay.cols, overlay.rows);
    for (int col = 0; col < board.cols(); ++col) {
        for (int row = 0; row < board.rows(); ++row) {
            const RuneType kind = overlay.runes[col][row].type;
            board.at({col, row}) = kind == RuneType::Unknown ? RuneType::None : kind;
        }
    }
    return board;
}

// The board in the multi-line text form, for readable failures.
inline std::string text(const RuneGrid& board) {
    Overlay overlay(static_cast<std::uint8_t>(board.cols()), static_cast<std::uint8_t>(board.rows()));
    for (int col = 0; col < board.cols(); ++col) {
        for (int row = 0; row < board.rows(); ++row) {
            overlay.runes[col][row] = Rune(board.at({col, row}), PriorityType::Normal, false, true);
        }
    }
    return board_text::to_text(overlay);
}

// Steps the game until its board rests; fails the test if it never does.
inline void settle(PuzzleGame& game) {
    for (int step = 0; step < 1000 && !game.at_rest(); ++step) game.advance(0.05);
    ASSERT_TRUE(game.at_rest());
}

} // namespace qn::emulator::testing
