#include "emulator/rune-grid.h"

#include <algorithm>

namespace qn::emulator {

RuneGrid::RuneGrid(int cols, int rows)
    : cols_(std::clamp(cols, 0, kMaxCols)), rows_(std::clamp(rows, 0, kMaxRows)) {
    kinds_.fill(RuneType::None);
}

} // namespace qn::emulator
