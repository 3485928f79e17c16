#pragma once

#include "tweak/model/solution.h"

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
// "boards=N reached=R mean_combos=X mean_estimate=E mean_steps=S median_ms=M p95_ms=P"
std::string summary_line(const std::vector<PlannedBoard>& boards);

} // namespace qn::plan
