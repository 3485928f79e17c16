#pragma once

#include "tweak/model/types.h"

#include <array>
#include <bitset>
#include <cstddef>

namespace qn::emulator {

// Game boards are at most 7 columns by 6 rows.
inline constexpr int kMaxCols = 7;
inline constexpr int kMaxRows = 6;

// A cell of the board: rows are counted downwards from the top.
struct Cell {
    int col = 0;
    int row = 0;

    bool operator==(const Cell&) const = default;
};

// One flag per cell.
using CellMask = std::bitset<kMaxCols * kMaxRows>;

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
    static std::size_t index(Cell cell) { return static_cast<std::size_t>(cell.col * kMaxRows + cell.row); }

    bool operator==(const RuneGrid&) const = default;

private:
    int cols_ = 0;
    int rows_ = 0;
    std::array<RuneType, kMaxCols * kMaxRows> kinds_{};
};

} // namespace qn::emulator
