// The planner's results pinned on fixed boards: the route that each
// frontier's search finds alone at the default settings, and the cascade
// outcome of seeded routes on seeded boards under many rule sets. The
// planner may get faster, never different: any difference is a failure.
#include "tests/solver/pinned_frontier.h"

#include <sstream>

namespace qn::testing {
namespace {

INSTANTIATE_TEST_SUITE_P(BoardSet, PinnedFrontier,
                         ::testing::Combine(::testing::Values(Strength{"default", 256, 32, false, false}),
                                            ::testing::Values(0, 20, 40, 60, 80)),
                         strength_test_name);

class PinnedCascade : public PinnedTest, public ::testing::WithParamInterface<RuleSet> {};

TEST_P(PinnedCascade, SeededRoutesCascadeAsPinned) {
    const RuleSet& rules = GetParam();
    static const std::map<std::string, std::string> pinned = pinned_lines(QN_PINNED_CASCADES, 2);
    std::mt19937 random(seed_of(rules.name));
    for (int n = 0; n < kCascadeBoards; ++n) {
        GameBoard b = seeded_board(random, rules);
        use_strategy_of(b);
        std::uint64_t hash = kHashStart;
        for (int r = 0; r < kRoutesPerBoard; ++r) {
            Solution route = seeded_route(random, b);
            engine.evaluate_solution(b, route);
            hash = hashed(hash, route);
        }
        const std::string key = std::string(rules.name) + " " + std::to_string(n);
        std::ostringstream line;
        line << key << " " << std::hex << hash;
        const auto it = pinned.find(key);
        EXPECT_EQ(line.str(), it == pinned.end() ? std::string("(not pinned)") : it->second)
            << board_text::to_text(b.overlay);
    }
}

INSTANTIATE_TEST_SUITE_P(RuleSets, PinnedCascade, ::testing::ValuesIn(rule_sets()),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace qn::testing
