/*
 * Implements the rule list: add appends a colour-box rule, and analysis routes through the virtual
 * handle_analysis, whose base version applies the first matching rule.
 */
#include "tweak/recognition/rune-analysis.h"

namespace qn {

RuneAnalysis::RuneAnalysis(GameType game) : game_type(game) {}

RuneAnalysis::~RuneAnalysis() = default;

void RuneAnalysis::add(const RGB& low, const RGB& high, const Rune& rune) { filters.emplace_back(low, high, rune); }

void RuneAnalysis::analysis(const BlockTrait& trait, Rune& rune) const { handle_analysis(trait, rune); }

// Subclasses can override this; the base version ignores whether any rule matched.
void RuneAnalysis::handle_analysis(const BlockTrait& trait, Rune& rune) const { first_match(trait, rune); }

// Scans in insertion order, so with overlapping boxes the earlier add() wins.
bool RuneAnalysis::first_match(const BlockTrait& trait, Rune& rune) const {
    for (const RuneFilter& filter : filters) {
        if (filter == trait) {
            rune = filter.rune;
            return true;
        }
    }
    return false;
}

} // namespace qn
