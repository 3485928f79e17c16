/*
 * Builds a LayerRules from the settings: the normal strategy's weight or spoiling bit for every
 * combo size and kind, plus whether any kind dissolves in pairs.
 */
#include "tweak/solver/layer-rules.h"

#include "tweak/solver/strategy.h"

namespace qn {

LayerRules LayerRules::of(const GameSettings& settings) {
    LayerRules rules;
    for (int size = 0; size < kSizes; ++size) {
        for (int t = 0; t < kRuneTypeCount; ++t) {
            const Match match{0, static_cast<RuneType>(t), static_cast<std::uint8_t>(size)};
            double weight = 0;
            if (NormalStrategy::combo_weight(settings, match, weight)) {
                rules.weight[size][t] = weight;
            } else {
                rules.spoiling[size] |= static_cast<std::uint16_t>(1u << t);
            }
        }
    }
    rules.pairs = settings.tos.boundary_revolution;
    // pairs is set when boundary revolution is on or when any kind from Heart onward has its short
    // combo flag set.
    for (int t = static_cast<int>(RuneType::Heart); t < kRuneTypeCount; ++t) rules.pairs |= settings.tos.short_combo[t];
    return rules;
}

} // namespace qn
