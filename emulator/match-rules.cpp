/*
 * Works out which runes dissolve in two passes. mark_runs scans each row and each column once and
 * marks every same-kind run of three or more in one shared mask. take_group then flood-fills that
 * mask, splitting it into combos. region_of uses the same flood fill, but over every cell of the
 * board.
 */
#include "emulator/match-rules.h"

namespace qn::emulator {
namespace {

bool can_dissolve(RuneType kind) {
    // Relies on enum order: Heart and every kind declared after it can dissolve.
    return kind >= RuneType::Heart;
}

// Marks the runs of three or more that start at `start` and go by (dc, dr).
void mark_runs(const RuneGrid& board, Cell start, int dc, int dr, CellMask& marked) {
    Cell run_start = start;
    int length = 0;
    RuneType kind = RuneType::None;
    for (Cell cell = start;; cell = {cell.col + dc, cell.row + dr}) {
        const bool inside = board.contains(cell);
        // length is 0 only before the first cell, so the first cell always starts a run below
        // instead of extending one.
        if (inside && length > 0 && board.at(cell) == kind) {
            ++length;
            continue;
        }
        // Reached when a run breaks or the scan leaves the board, so the last run of a line is
        // checked too. For example, Heart, Heart, Heart, Fire marks the three hearts when Fire
        // arrives.
        if (length >= 3 && can_dissolve(kind)) {
            for (int i = 0; i < length; ++i) marked.set(RuneGrid::index({run_start.col + i * dc, run_start.row + i * dr}));
        }
        if (!inside) return;
        run_start = cell;
        kind = board.at(cell);
        length = 1;
    }
}

// Takes the group of `seed` out of `left` and returns its size.
int take_group(const RuneGrid& board, Cell seed, CellMask& left) {
    const RuneType kind = board.at(seed);
    std::vector<Cell> pending{seed};
    // Each cell is cleared before it is queued, so none is queued twice, and count is the number
    // of cells popped.
    left.reset(RuneGrid::index(seed));
    int count = 0;
    while (!pending.empty()) {
        const Cell cell = pending.back();
        pending.pop_back();
        ++count;
        for (const Cell next : {Cell{cell.col - 1, cell.row}, Cell{cell.col + 1, cell.row}, Cell{cell.col, cell.row - 1},
                                Cell{cell.col, cell.row + 1}}) {
            if (!board.contains(next) || !left.test(RuneGrid::index(next)) || board.at(next) != kind) continue;
            left.reset(RuneGrid::index(next));
            pending.push_back(next);
        }
    }
    return count;
}

} // namespace

CellMask region_of(const RuneGrid& board, Cell seed) {
    CellMask left;
    for (int col = 0; col < board.cols(); ++col)
        for (int row = 0; row < board.rows(); ++row) left.set(RuneGrid::index({col, row}));
    const CellMask all = left;
    take_group(board, seed, left);
    // The cells that the fill removed from left are exactly the group.
    return all & ~left;
}

Dissolving find_dissolving(const RuneGrid& board) {
    Dissolving result;
    for (int row = 0; row < board.rows(); ++row) mark_runs(board, {0, row}, 1, 0, result.cells);
    for (int col = 0; col < board.cols(); ++col) mark_runs(board, {col, 0}, 0, 1, result.cells);

    // A working copy: each marked cell goes to only one combo, and the scan skips cells that an
    // earlier group already took.
    CellMask left = result.cells;
    for (int col = 0; col < board.cols(); ++col) {
        for (int row = 0; row < board.rows(); ++row) {
            const Cell cell{col, row};
            if (!left.test(RuneGrid::index(cell))) continue;
            const RuneType kind = board.at(cell);
            result.combos.push_back({kind, take_group(board, cell, left)});
        }
    }
    return result;
}

} // namespace qn::emulator
