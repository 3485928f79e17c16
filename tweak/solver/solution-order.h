#pragma once

#include "tweak/model/solution.h"

#include <cstdint>
#include <vector>

namespace qn {

// Best first: higher score, then fewer cascade layers, then shorter route.
// Wherever a best is picked, the first of equals wins.
bool desc_compare_solution(const Solution& a, const Solution& b);
// a has at least as many combos as b.
bool match_combo_compare_solution(const Solution& a, const Solution& b);

// Index of the best solution, the first of equals; 0 for an empty list.
std::size_t best_solution_index(const std::vector<Solution>& solutions);

// The beam cut: keeps the `width` best solutions, the best of them first
// (of equals the one that came first), and returns the score of the last
// kept one. A list of at most `width` solutions is left alone (returns 0).
double reduce_nth_element_array(std::vector<Solution>& solutions, std::uint64_t width);

} // namespace qn
