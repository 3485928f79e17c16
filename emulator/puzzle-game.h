#pragma once

#include "emulator/match-rules.h"
#include "emulator/rune-grid.h"

#include <array>
#include <cstdint>
#include <functional>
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
    // The touch that picked the rune up, as the one who pressed numbered it.
    std::uint64_t touch = 0;

    int first_layer_combos() const { return layers.empty() ? 0 : static_cast<int>(layers.front().size()); }
    int combos() const;
};

// What the game shows besides a plain board.
enum class Stage : std::uint8_t {
    board,
    // A message over the middle rows; any tap closes it.
    dialog,
    // The 8-row boundary-break board: one move, then the board again.
    boundary,
    // Dragonary Craft on the 8-row board, one craft, then the board again:
    // the finger links runes of one kind without moving them, and three or
    // more linked dissolve together;
    connection,
    // a single swap;
    destruction,
    // a tap dissolves the runes of one kind joined to the tapped one.
    transposition,
};

// Where the runes left after a dissolve close up: towards the bottom row,
// new runes falling in from the top, or towards the top row, new runes
// rising in from the bottom.
enum class Closing : std::uint8_t { downwards, upwards };

struct GameRules {
    Stage stage = Stage::board;
    Closing closing = Closing::downwards;
    // Runes that weather at the first move of every drag, where no rune is held.
    int weathering = 0;
    // Cells whose top edge shows the puzzle frame.
    CellMask frame{};
};

// What the screen shows of the game.
struct GameView {
    RuneGrid board;
    bool dialog = false;
    CellMask frame;

    bool operator==(const GameView&) const = default;
};

// The puzzle as the game plays it, on its own time: a finger down picks a
// rune up, every cell the finger enters swaps with it, and on lift runs
// dissolve, the runes left close up as the rules say, new runes come in
// from the other side and cascades follow until the board rests again. Time moves only through
// advance(), so the game is the same however its time is cut up.
class PuzzleGame {
public:
    // `kinds`: the runes that fall in, drawn from a generator seeded with `seed`.
    PuzzleGame(const RuneGrid& board, std::vector<RuneType> kinds, std::uint64_t seed, GameTiming timing = {},
               GameRules rules = {});
    // A board of random runes without a run of three, as a game starts.
    static PuzzleGame random(int cols, int rows, std::vector<RuneType> kinds, std::uint64_t seed,
                             GameTiming timing = {}, GameRules rules = {});

    // Changes the board before play, drawing on the game's own randomness.
    void prepare(const std::function<void(RuneGrid&, std::mt19937_64&)>& change) { change(board_, random_); }

    // The runes where they will rest; dissolved cells are empty until the drop.
    const RuneGrid& board() const { return board_; }
    // What the screen shows now: each rune in the cell nearest to where it
    // is on its way to its cell; cells no rune covers are empty.
    RuneGrid visible() const;
    GameView view() const;
    Stage stage() const { return rules_.stage; }
    // Nothing moving, dissolving or held.
    bool at_rest() const { return phase_ == Phase::rest; }
    std::optional<Cell> held() const;

    // A finger down on a cell of a resting board picks its rune up (not a
    // fixed one) and shows every hidden rune; over a dialog it only taps.
    // The move's turn carries `touch`.
    bool press(Cell cell, std::uint64_t touch = 0);
    // The held rune swaps with the rune of a neighbouring cell (diagonals
    // included) that is not fixed; any other cell is refused.
    bool enter(Cell cell);
    // Lets go of the held rune; the board resolves when the rune moved.
    void release();

    void advance(double seconds);

    // How often a held rune was pushed at a fixed one and stayed.
    int refused_moves() const { return refused_moves_; }

    // The moves whose cascades have ended, oldest first.
    const std::vector<TurnResult>& turns() const { return turns_; }

private:
    enum class Phase { rest, holding, dissolving, falling };

    void resolve();
    void dissolve(const CellMask& cells, std::vector<Combo> combos);
    void end_turn();
    void weather(Cell held, Cell entered);
    bool link(Cell cell);
    void drop();
    double highest_drop() const;

    RuneGrid board_;
    // Rows each rune still has to move, down or up as its board closes, to reach its cell.
    std::array<double, kMaxCols * kMaxRows> drops_{};
    std::vector<RuneType> kinds_;
    std::mt19937_64 random_;
    GameTiming timing_;
    GameRules rules_;
    Phase phase_ = Phase::rest;
    Cell held_;
    std::uint64_t touch_ = 0;
    bool moved_ = false;
    double dissolve_left_ = 0;
    int refused_moves_ = 0;
    // The runes linked so far by a pattern of connection.
    std::vector<Cell> linked_;
    TurnResult turn_;
    std::vector<TurnResult> turns_;
};

} // namespace qn::emulator
