/*
 * Builds a board record sized by the global layout. It also judges whether a match layer reaches
 * the goal of the configured TOS strategy.
 */
#include "tweak/model/game-board.h"

#include "tweak/model/match-result.h"
#include "tweak/model/settings.h"

namespace qn {

GameBoard::GameBoard()
    : overlay(g_game_settings.layout.cols, g_game_settings.layout.rows),
      puzzle(g_game_settings.layout.cols, g_game_settings.layout.rows) {}

bool GameBoard::algorithm_solved(const Overlay& board, const MatchResult& result) const {
    // Every other game counts as solved.
    if (g_game_settings.game_type != GameType::TOS) return true;
    switch (g_game_settings.algorithm_strategy) {
    case AlgorithmStrategyType::BottomRow: {
        // The first layer has to dissolve the whole bottom row.
        if (result.layer != 0 || board.rows == 0) return false;
        for (int x = 0; x < board.cols; ++x) {
            // The bottom row is rows - 1, for example row 4 on a 5-row board.
            if (!result.dissolves(x, board.rows - 1)) return false;
        }
        return true;
    }
    case AlgorithmStrategyType::PuzzleFrame: {
        // With three or fewer inside cells there is no frame, so the goal counts as met.
        if (!puzzle.exist()) return true;
        // Every cell inside the frame holds one kind.
        RuneType kind = RuneType::None;
        for (int x = 0; x < board.cols; ++x) {
            for (int y = 0; y < board.rows; ++y) {
                if (!puzzle.enable[x][y]) continue;
                const RuneType here = board.runes[x][y].type;
                // The first inside cell sets the kind that every later inside cell must match.
                if (kind == RuneType::None) {
                    kind = here;
                } else if (here != kind) {
                    return false;
                }
            }
        }
        return true;
    }
    default: return true;
    }
}

} // namespace qn
