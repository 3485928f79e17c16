#pragma once

#include "tweak/model/solution.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qn::plan {

// One planned board as the reports see it.
struct PlannedBoard {
    std::string line; // the board in its one-line form
    std::uint8_t cols = 0;
    std::uint8_t rows = 0;
    std::uint8_t estimate = 0; // the board's maximum-combo estimate
    Solution solution;
};

std::string text_report(const PlannedBoard& board);
// One JSON object on one line.
std::string json_report(const PlannedBoard& board);
// What the summary line needs of the boards planned, added one by one.
struct Totals {
    std::size_t boards = 0;
    std::size_t reached = 0; // boards whose route reached the estimate
    double combos = 0;
    double estimates = 0;
    double steps = 0;
    std::vector<double> times; // of each search, in milliseconds

    void add(const PlannedBoard& board);
};

// "boards=N reached=R mean_combos=X mean_estimate=E mean_steps=S median_ms=M p95_ms=P"
std::string summary_line(const Totals& totals);

} // namespace qn::plan
