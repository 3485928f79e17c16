/*
 * Appends each table row as a colour-box rule in table order, so earlier rows win when boxes
 * overlap.
 */
#include "tweak/recognition/color-row.h"

namespace qn::color_rows {

void add_rows(RuneAnalysis& analysis, std::span<const Row> rows) {
    for (const Row& row : rows)
        analysis.add(RGB(row.low.r, row.low.g, row.low.b), RGB(row.high.r, row.high.g, row.high.b), row.rune);
}

} // namespace qn::color_rows
