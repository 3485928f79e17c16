#pragma once

#include "tweak/model/match-result.h"
#include "tweak/model/overlay.h"
#include "tweak/solver/cell-mask.h"
#include "tweak/solver/layer-rules.h"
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
// strategy reads and moves, so that no layer goes back to the runes. The
// kinds are kept as bit planes rather than a mask each, so that a move or
// a fall shifts three or four masks instead of one per kind.
struct MaskBoard {
    static constexpr int kPlanes = 4;

    // Bit b of each matching rune's kind counted from Heart; empty elsewhere.
    CellMask planes[kPlanes] = {};
    CellMask matching = 0; // runes of the kinds that can match
    CellMask inert = 0;    // runes of the kinds that never match: they only fall
    CellMask reserved = 0; // runes never to dissolve; the flag moves with them
    int used_planes = 0;   // the planes from here up are empty for good
    int end = 0;           // no matching kind lies at or above this one
    int cols = 0;
    int rows = 0;

    static MaskBoard of(const Overlay& overlay);
    // The cells of each matching kind.
    KindMasks kinds() const;
    // The runes of kind Heart + `offset`.
    CellMask kind_cells(int offset) const;
    // The runes of two cells of the storage trade places; false when they
    // are alike in every mask, so that the board stays as it was.
    bool swap_cells(int a, int b);
    // Detects and scores the layer, as NormalStrategy does on the runes
    // with the settings that `rules` were read from.
    void detect(MaskLayer& layer, std::uint8_t index, const LayerRules& rules) const;
    // The layer's runes leave; the runes above gaps fall to the bottom.
    void collapse(const MaskLayer& layer);
};

} // namespace qn
