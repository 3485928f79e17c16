#include "tweak/solver/solution-order.h"

#include <algorithm>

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
        if (desc_compare_solution(solutions[i], solutions[best])) best = i;
    }
    return best;
}

namespace {

// The rank of one solution, small enough to partition without moving the
// solutions themselves. The position breaks ties, so the order is total
// and the first of equals always ranks first.
struct Rank {
    double weight;
    std::uint32_t position;
    std::uint8_t layers;
    std::uint8_t length;

    bool operator<(const Rank& other) const {
        if (weight != other.weight) return weight > other.weight;
        if (layers != other.layers) return layers < other.layers;
        if (length != other.length) return length < other.length;
        return position < other.position;
    }
};

} // namespace

double reduce_nth_element_array(std::vector<Solution>& solutions, std::uint64_t width) {
    if (solutions.size() <= width) return 0.0;
    if (width == 0) {
        solutions.clear();
        return 0.0;
    }
    thread_local std::vector<Rank> ranks;
    ranks.clear();
    for (std::size_t i = 0; i < solutions.size(); ++i) {
        const Solution& s = solutions[i];
        ranks.push_back({s.weight, static_cast<std::uint32_t>(i), s.combo_times, static_cast<std::uint8_t>(s.dirs.size())});
    }
    const auto last_kept = ranks.begin() + static_cast<std::ptrdiff_t>(width - 1);
    std::nth_element(ranks.begin(), last_kept, ranks.end());
    const double threshold = last_kept->weight;

    // Keep the survivors in the order they came in: each moves down or stays.
    const auto kept_end = last_kept + 1;
    const Rank best = *std::min_element(ranks.begin(), kept_end);
    std::sort(ranks.begin(), kept_end, [](const Rank& a, const Rank& b) { return a.position < b.position; });
    std::size_t best_at = 0;
    for (std::size_t i = 0; i < width; ++i) {
        if (ranks[i].position != i) solutions[i] = solutions[ranks[i].position];
        if (ranks[i].position == best.position) best_at = i;
    }
    solutions.resize(width);
    std::swap(solutions[0], solutions[best_at]);
    return threshold;
}

} // namespace qn
