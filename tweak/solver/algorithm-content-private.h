#pragma once

#include "tweak/solver/algorithm-content.h"
#include "tweak/solver/solve-state.h"
#include "tweak/solver/strategy.h"

#include <boost/shared_ptr.hpp>

#include <mutex>

namespace qn {

struct VHAlgorithmContent::PRIVATE {
    // Replaced at the start of every search and kept afterwards: later
    // evaluations outside a search score with the last search's strategy.
    boost::shared_ptr<VHAlgorithmStrategy> strategy = VHAlgorithmStrategy::create(AlgorithmStrategyType::Normal);
    MultiThreadPool pool;
    // Held by each search from its start to its result: the main loop's
    // work queue and the main queue (replanning in a drag) may both plan.
    // Recursive for the search's own retry.
    std::recursive_mutex entry;
};

} // namespace qn
