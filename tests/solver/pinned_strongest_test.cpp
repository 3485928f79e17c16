// The route that each frontier's search finds alone at the strongest
// settings: width 512, depth 64, powerful, eight directions. Labelled slow:
// too long for the sanitizer builds.
#include "tests/solver/pinned_frontier.h"

namespace qn::testing {
namespace {

INSTANTIATE_TEST_SUITE_P(BoardSet, PinnedFrontier,
                         ::testing::Combine(::testing::Values(Strength{"strongest", 512, 64, true, true}),
                                            ::testing::Values(0, 20, 40, 60, 80)),
                         strength_test_name);

} // namespace
} // namespace qn::testing
