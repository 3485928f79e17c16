/*
 * Ranks solutions for the beam search: one strict best-first order picks the single best and
 * drives the beam cut, and another compares combos only.
 */
#include "tweak/solver/solution-order.h"

#include "tweak/solver/beam-cut.h"

namespace qn {

bool desc_compare_solution(const Solution& a, const Solution& b) {
    if (a.weight != b.weight) return a.weight > b.weight;
    if (a.combo_times != b.combo_times) return a.combo_times < b.combo_times;
    return a.dirs.size() < b.dirs.size();
}

bool match_combo_compare_solution(const Solution& a, const Solution& b) {
    return a.combo() >= b.combo();
}

std::size_t best_solution_index(const std::vector<Solution>& solutions) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < solutions.size(); ++i) {
        // Only a strictly better solution replaces `best`, so the first of equals stays; an empty
        // or one-element list returns 0.
        if (desc_compare_solution(solutions[i], solutions[best])) best = i;
    }
    return best;
}

double reduce_nth_element_array(std::vector<Solution>& solutions, std::uint64_t width) {
    return cut_to_width(solutions, width, [](const Solution& s, std::uint32_t position) {
        // The key follows desc_compare_solution, and the position lets equal solutions keep the
        // order they came in.
        return BeamRank{s.weight, position, s.combo_times, static_cast<std::uint8_t>(s.dirs.size())};
    });
}

} // namespace qn
