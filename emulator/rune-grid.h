#pragma once

#include "emulator/art/tos-rune-look.h"
#include "tweak/model/types.h"

#include <array>
#include <bitset>
#include <cstddef>

namespace qn::emulator {

// Game boards are at most 7 columns by 6 rows; TOS's boundary-break and
// Dragonary Craft boards have 6 columns and 8 rows.
inline constexpr int kMaxCols = 7;
inline constexpr int kMaxRows = 8;

// A cell of the board: rows are counted downwards from the top.
struct Cell {
    int col = 0;
    int row = 0;

    bool operator==(const Cell&) const = default;
};

// One flag per cell.
using CellMask = std::bitset<kMaxCols * kMaxRows>;

// What a rune shows beside its kind: its state (the look family, a plain
// rune's is normal), whether it is enchanted, and whether it hides its
// kind behind a question mark.
struct RuneMark {
    LookFamily state = LookFamily::normal;
    bool enchanted = false;
    bool hidden = false;

    bool operator==(const RuneMark&) const = default;
    // Weathered, forbidden, laser, burning and lightning-struck runes hold
    // their place: no held rune swaps into them.
    bool fixed() const;
    // Frozen from the first level up: no kind of its own until it thaws.
    bool frozen() const { return state >= LookFamily::freeze1 && state <= LookFamily::freeze3; }
};

// The runes of one board, RuneType::None where a cell is empty.
class RuneGrid {
public:
    RuneGrid() = default;
    // Every cell empty; sizes beyond the largest board are cut to it.
    RuneGrid(int cols, int rows);

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    bool contains(Cell cell) const { return cell.col >= 0 && cell.col < cols_ && cell.row >= 0 && cell.row < rows_; }

    // The cell must lie on the board.
    RuneType& at(Cell cell) { return kinds_[index(cell)]; }
    RuneType at(Cell cell) const { return kinds_[index(cell)]; }
    RuneMark& mark(Cell cell) { return marks_[index(cell)]; }
    const RuneMark& mark(Cell cell) const { return marks_[index(cell)]; }
    // Kind and mark together, as a rune moves.
    void swap(Cell a, Cell b);
    void move(Cell from, Cell to);
    static std::size_t index(Cell cell) { return static_cast<std::size_t>(cell.col * kMaxRows + cell.row); }

    // The rows from `first` down, a board of their own.
    RuneGrid bottom_rows(int first) const;

    bool operator==(const RuneGrid&) const = default;

private:
    int cols_ = 0;
    int rows_ = 0;
    std::array<RuneType, kMaxCols * kMaxRows> kinds_{};
    std::array<RuneMark, kMaxCols * kMaxRows> marks_{};
};

} // namespace qn::emulator
