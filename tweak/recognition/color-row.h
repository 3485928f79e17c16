#pragma once

#include "tweak/model/rune.h"
#include "tweak/recognition/rune-analysis.h"

#include <span>

namespace qn::color_rows {

// Colours on the recognition scale (0 to 31.875); a high value of 32 means
// no upper limit.
struct Color {
    double r;
    double g;
    double b;
};

// One row of a colour table: a cell whose colour lies in [low, high] on
// every channel gets `rune`.
struct Row {
    Color low;
    Color high;
    Rune rune;
};

// Appends the rows in table order.
void add_rows(RuneAnalysis& analysis, std::span<const Row> rows);

constexpr Rune plain(RuneType type) { return Rune(type, PriorityType::Normal, false, true); }
constexpr Rune enchanted(RuneType type) { return Rune(type, PriorityType::Normal, true, true); }
constexpr Rune fixed(RuneType type) { return Rune(type, PriorityType::Normal, false, false); }
// The valid kinds without a name.
constexpr RuneType kKind12 = static_cast<RuneType>(12);
constexpr RuneType kKind13 = static_cast<RuneType>(13);

} // namespace qn::color_rows
