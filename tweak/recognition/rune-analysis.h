#pragma once

#include "qn/struct/basic-types.h"
#include "tweak/model/rune.h"
#include "tweak/model/types.h"
#include "tweak/recognition/rune-filter.h"

#include <vector>

namespace qn {

class BlockTrait;

// Turns a sampled cell into a rune by an ordered list of rules: the first
// rule that matches decides, and an unmatched cell keeps its rune.
class RuneAnalysis {
public:
    explicit RuneAnalysis(GameType game);
    virtual ~RuneAnalysis();
    RuneAnalysis(const RuneAnalysis&) = delete;
    RuneAnalysis& operator=(const RuneAnalysis&) = delete;

    // The classifier of the game in `g_game_settings`, or none. The first
    // call builds every game's classifier; they live until the process ends.
    static RuneAnalysis* instance();
    // The classifier of `game`, or none, without reading the settings.
    static RuneAnalysis* of(GameType game);

    void add(const RGB& low, const RGB& high, const Rune& rune);
    void analysis(const BlockTrait& trait, Rune& rune) const;

    GameType game() const { return game_type; }
    void valid() const {}
    const std::vector<RuneFilter>& rules() const { return filters; }

protected:
    virtual void handle_analysis(const BlockTrait& trait, Rune& rune) const;
    // The first matching rule's rune into `rune`; false when none matches.
    bool first_match(const BlockTrait& trait, Rune& rune) const;

    GameType game_type;
    std::vector<RuneFilter> filters;
};

} // namespace qn
