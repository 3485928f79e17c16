#pragma once

#include "emulator/match-rules.h"
#include "emulator/rune-grid.h"

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace qn::emulator {

struct GameTiming {
    // How long dissolved runes leave their cells empty before the rest drop.
    double dissolve_seconds = 0.2;
    // Falling runes move at this constant speed.
    double fall_rows_per_second = 12.0;
};

// What one move made: the combos of each cascade layer, first layer first.
struct TurnResult {
    std::vector<std::vector<Combo>> layers;

    int first_layer_combos() const { return layers.empty() ? 0 : static_cast<int>(layers.front().size()); }
    int combos() const;
};

// The puzzle as the game plays it, on its own time: a finger down picks a
// rune up, every cell the finger enters swaps with it, and on lift runs
// dissolve, the runes above drop, new runes fall in from the top and
// cascades follow until the board rests again. Time moves only through
// advance(), so the game is the same however its time is cut up.
class PuzzleGame {
public:
    // `kinds`: the runes that fall in, drawn from a generator seeded with `seed`.
    PuzzleGame(const RuneGrid& board, std::vector<RuneType> kinds, std::uint64_t seed, GameTiming timing = {});
    // A board of random runes without a run of three, as a game starts.
    static PuzzleGame random(int cols, int rows, std::vector<RuneType> kinds, std::uint64_t seed,
                             GameTiming timing = {});

    // The runes where they will rest; dissolved cells are empty until the drop.
    const RuneGrid& board() const { return board_; }
    // What the screen shows now: each rune in the cell nearest to where it
    // is on its way down; cells no rune covers are empty.
    RuneGrid visible() const;
    // Nothing moving, dissolving or held.
    bool at_rest() const { return phase_ == Phase::rest; }
    std::optional<Cell> held() const;

    // A finger down on a cell of a resting board picks its rune up.
    bool press(Cell cell);
    // The held rune swaps with the rune of a neighbouring cell (diagonals
    // included); any other cell is ignored.
    bool enter(Cell cell);
    // Lets go of the held rune; the board resolves when the rune moved.
    void release();

    void advance(double seconds);

    // The moves whose cascades have ended, oldest first.
    const std::vector<TurnResult>& turns() const { return turns_; }

private:
    enum class Phase { rest, holding, dissolving, falling };

    void resolve();
    void drop();
    double highest_drop() const;

    RuneGrid board_;
    // Rows each rune still has to fall to reach its cell.
    std::array<double, kMaxCols * kMaxRows> drops_{};
    std::vector<RuneType> kinds_;
    std::mt19937_64 random_;
    GameTiming timing_;
    Phase phase_ = Phase::rest;
    Cell held_;
    bool moved_ = false;
    double dissolve_left_ = 0;
    TurnResult turn_;
    std::vector<TurnResult> turns_;
};

} // namespace qn::emulator
