/*
 * Builds a table of combo weights by asking the normal strategy once for every combo size and rune
 * kind, so later scoring reads the table instead of the settings.
 */
#include "tweak/solver/combo-weights.h"

#include "tweak/solver/strategy.h"

namespace qn {

ComboWeights ComboWeights::of(const GameSettings& settings) {
    ComboWeights weights;
    for (int size = 0; size < kSizes; ++size) {
        for (int t = 0; t < kRuneTypeCount; ++t) {
            const Match match{0, static_cast<RuneType>(t), static_cast<std::uint8_t>(size)};
            double weight = 0;
            if (NormalStrategy::combo_weight(settings, match, weight)) {
                weights.weight[size][t] = weight;
            } else {
                // A kind that the strategy refuses at this size is marked by bit t here instead of
                // getting a weight.
                weights.spoiling[size] |= static_cast<std::uint16_t>(1u << t);
            }
        }
    }
    return weights;
}

} // namespace qn
