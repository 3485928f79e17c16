#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qn {

// What the beam cut ranks a route by: higher score, then fewer cascade
// layers, then shorter route; the position breaks ties, so the order is
// total and the first of equals always ranks first.
struct BeamRank {
    double weight;
    std::uint32_t position;
    std::uint8_t layers;
    std::uint8_t length;

    bool operator<(const BeamRank& other) const {
        if (weight != other.weight) return weight > other.weight;
        if (layers != other.layers) return layers < other.layers;
        if (length != other.length) return length < other.length;
        return position < other.position;
    }
};

// Keeps the `width` best items in the order they came in, then swaps the
// best of them to the front; returns the score of the weakest one kept.
// A list of at most `width` items is left alone (returns 0). Selects in
// linear time: only the small ranks move, not the items, until the end.
// `rank_of(item, position)` gives an item's BeamRank.
template <typename Item, typename RankOf>
double cut_to_width(std::vector<Item>& items, std::uint64_t width, RankOf rank_of) {
    if (items.size() <= width) return 0.0;
    if (width == 0) {
        items.clear();
        return 0.0;
    }
    thread_local std::vector<BeamRank> ranks;
    thread_local std::vector<std::uint8_t> kept;
    ranks.clear();
    for (std::size_t i = 0; i < items.size(); ++i) ranks.push_back(rank_of(items[i], static_cast<std::uint32_t>(i)));
    const auto last_kept = ranks.begin() + static_cast<std::ptrdiff_t>(width - 1);
    std::nth_element(ranks.begin(), last_kept, ranks.end());
    const double threshold = last_kept->weight;
    const std::uint32_t best = std::min_element(ranks.begin(), last_kept + 1)->position;

    kept.assign(items.size(), 0);
    for (auto rank = ranks.begin(); rank != last_kept + 1; ++rank) kept[rank->position] = 1;
    std::size_t written = 0;
    std::size_t best_at = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!kept[i]) continue;
        if (i == best) best_at = written;
        if (written != i) items[written] = items[i];
        ++written;
    }
    items.resize(width);
    std::swap(items[0], items[best_at]);
    return threshold;
}

} // namespace qn
