/*
 * Fixed-size board storage: kinds and marks live in two parallel arrays, both indexed col *
 * kMaxRows + row whatever the board's size. For that reason swap, move and bottom_rows always
 * carry a kind and its mark together.
 */
#include "emulator/rune-grid.h"

#include <algorithm>
#include <utility>

namespace qn::emulator {

bool RuneMark::fixed() const {
    switch (state) {
    case LookFamily::forbid:
    case LookFamily::laser_h:
    case LookFamily::laser_v:
    case LookFamily::rust:
    case LookFamily::burn:
    // Exactly these six families hold their place; every other state, freeze levels included, can
    // be swapped.
    case LookFamily::lightning_main: return true;
    default: return false;
    }
}

RuneGrid::RuneGrid(int cols, int rows)
    : cols_(std::clamp(cols, 0, kMaxCols)), rows_(std::clamp(rows, 0, kMaxRows)) {
    kinds_.fill(RuneType::None);
}

void RuneGrid::swap(Cell a, Cell b) {
    std::swap(kinds_[index(a)], kinds_[index(b)]);
    std::swap(marks_[index(a)], marks_[index(b)]);
}

void RuneGrid::move(Cell from, Cell to) {
    // The source cell is left empty, as None with a default mark.
    kinds_[index(to)] = std::exchange(kinds_[index(from)], RuneType::None);
    marks_[index(to)] = std::exchange(marks_[index(from)], RuneMark{});
}

RuneGrid RuneGrid::bottom_rows(int first) const {
    // Row first becomes row 0: on an 8-row board, bottom_rows(3) is a 5-row grid.
    RuneGrid part(cols_, rows_ - first);
    for (int col = 0; col < cols_; ++col) {
        for (int row = first; row < rows_; ++row) {
            part.at({col, row - first}) = at({col, row});
            part.mark({col, row - first}) = mark({col, row});
        }
    }
    return part;
}

} // namespace qn::emulator
