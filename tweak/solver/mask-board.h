#pragma once

#include "tweak/model/match-result.h"
#include "tweak/model/overlay.h"
#include "tweak/solver/cell-mask.h"
#include "tweak/solver/combo-weights.h"
#include "tweak/solver/match-detection.h"

namespace qn {

// One layer of a cascade played over masks: its combos and score, and the
// cells that dissolve.
struct MaskLayer {
    MatchList matches;
    float score = 0;
    float bonus = 0; // the normal strategy's bonuses need the fill: always none here
    CellMask dissolved = 0;
};

// A board state as cell masks: all that a cascade scored by the normal
// strategy reads and moves, so that no layer goes back to the runes.
struct MaskBoard {
    KindMasks kinds;
    CellMask inert = 0;    // runes of the kinds that never match: they only fall
    CellMask reserved = 0; // runes never to dissolve; the flag moves with them
    int cols = 0;
    int rows = 0;

    static MaskBoard of(const Overlay& overlay);
    // The runes of two cells of the storage trade places; false when they
    // are alike in every mask, so that the board stays as it was.
    bool swap_cells(int a, int b);
    // Detects and scores the layer, as NormalStrategy does on the runes
    // with the settings that `weights` were read from.
    void detect(MaskLayer& layer, std::uint8_t index, const ComboWeights& weights) const;
    // The layer's runes leave; the runes above gaps fall to the bottom.
    void collapse(const MaskLayer& layer);
};

} // namespace qn
