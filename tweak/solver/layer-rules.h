#pragma once

#include "tweak/model/match-result.h"
#include "tweak/model/settings.h"

#include <cstdint>

namespace qn {

// A layer's score from its combos (the weight of each and half a point
// each) and its `cells` dissolving runes that are not reserved (half a
// point each). `weigh(match, weight)` gives a combo's weight, or false
// when the combo spoils the whole layer: then the score is -1.
template <typename Weigh>
bool score_layer(const MatchList& matches, int cells, float& score, Weigh weigh) {
    double sum = 0;
    for (const Match& match : matches) {
        double weight = 0;
        if (!weigh(match, weight)) {
            score = -1.0f;
            return false;
        }
        sum += weight;
    }
    score = static_cast<float>(sum + 0.5 * static_cast<double>(matches.size()));
    // The cells' halves, one at a time. When the start is not negative and
    // the total is a float below 2^23, every partial sum on the way up is a
    // float as well (its spacing divides the total's, which divides the
    // start and the halves): no step rounds, and one addition gives the same.
    const double total = static_cast<double>(score) + 0.5 * cells;
    if (score >= 0.0f && total < 8388608.0 && static_cast<double>(static_cast<float>(total)) == total) {
        score = static_cast<float>(total);
        return true;
    }
    for (; cells > 0; --cells) score += 0.5f;
    return true;
}

// What detecting and scoring a layer as the normal strategy does reads of
// the settings, read once for many layers instead of once for each.
struct LayerRules {
    static constexpr int kSizes = 9; // combos of 8 cells and more weigh alike

    double weight[kSizes][kRuneTypeCount] = {};
    std::uint16_t spoiling[kSizes] = {}; // bit t: a combo of kind t and this size spoils the layer
    bool pairs = false; // some kind dissolves in pairs

    static LayerRules of(const GameSettings& settings);

    bool layer_score(const MatchList& matches, int cells, float& score) const {
        return score_layer(matches, cells, score, [this](const Match& match, double& w) {
            const int size = match.count < kSizes ? match.count : kSizes - 1;
            const auto t = static_cast<int>(match.type);
            w = weight[size][t];
            return (spoiling[size] >> t & 1) == 0;
        });
    }
};

} // namespace qn
