/*
 * Keeps a board's puzzle-frame marks. Statistics rebuilds the inside marks and their count from
 * the edges, column by column.
 */
#include "tweak/model/puzzle-frame.h"

namespace qn {

PuzzleFrame::PuzzleFrame(std::uint8_t board_cols, std::uint8_t board_rows) {
    cols = board_cols;
    rows = board_rows;
}

void PuzzleFrame::reset() {
    edge = {};
    enable = {};
    num = 0;
}

void PuzzleFrame::statistics() {
    enable = {};
    num = 0;
    for (int x = 0; x < cols; ++x) {
        bool inside = false;
        for (int y = 0; y < rows; ++y) {
            // Each column starts outside. Edges at rows 1 and 4 make rows 1 to 3 inside, so num
            // becomes 3.
            if (edge[x][y]) inside = !inside;
            enable[x][y] = inside;
            num += inside ? 1 : 0;
        }
    }
}

} // namespace qn
