#pragma once

#include "tweak/model/match-result.h"
#include "tweak/model/overlay.h"

namespace qn::reference {

// The first match detection of the planner, cell by cell: the reference
// for the mask detection of tweak/solver/match-detection.h, with the same
// operations and results.

// The whole detection: runs, the planner's pattern scans, then the flood fill.
void overlay_matches(MatchResult& result, const Overlay& overlay, bool horizontal, bool vertical);

// Marks runs of three (and aligned pairs where those may dissolve) in fill.
void overlay_fill_match_horizontal(MatchResult& result, const Overlay& overlay);
void overlay_fill_match_vertical(MatchResult& result, const Overlay& overlay);
// One combo per 4-connected group of one kind in fill.
void overlay_flooding_match(MatchResult& result, const Overlay& overlay);
// The same, but groups under three cells dissolve after all.
void overlay_flooding_match_for_boundary_revolution(MatchResult& result, const Overlay& overlay);

} // namespace qn::reference
