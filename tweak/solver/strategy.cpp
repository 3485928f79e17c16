/*
 * Builds the scoring strategy for a search, either from an explicit type or from the settings and
 * the board, and logs which one was made.
 */
#include "tweak/solver/strategy.h"

#include "qn/fundamental/debug.h"
#include "tweak/model/settings.h"

#include <boost/make_shared.hpp>

namespace qn {
namespace {

template <typename Strategy>
boost::shared_ptr<VHAlgorithmStrategy> made(const char* name) {
    fundamental::Debug::instance().message(3, "strategy %s", name);
    return boost::make_shared<Strategy>();
}

} // namespace

boost::shared_ptr<VHAlgorithmStrategy> VHAlgorithmStrategy::create(AlgorithmStrategyType type) {
    switch (type) {
    case AlgorithmStrategyType::Normal: return made<NormalStrategy>("normal");
    case AlgorithmStrategyType::PuzzleFrame: return made<PuzzleFrameStrategy>("puzzle frame");
    case AlgorithmStrategyType::Babylon: return made<BabylonStrategy>("babylon");
    case AlgorithmStrategyType::BottomRow: return made<BottomRowStrategy>("bottom row");
    case AlgorithmStrategyType::CrossHeart: return made<CrossHeartStrategy>("cross heart");
    }
    // Reached only for a value outside the listed cases, which falls back to the normal strategy
    // without logging.
    return boost::make_shared<NormalStrategy>();
}

boost::shared_ptr<VHAlgorithmStrategy> VHAlgorithmStrategy::create(const GameBoard& board) {
    const AlgorithmStrategyType type = g_game_settings.algorithm_strategy;
    // A puzzle-frame setting on a board without a frame is replaced by the normal strategy, and it
    // is logged as normal.
    if (type == AlgorithmStrategyType::PuzzleFrame && !board.puzzle.exist()) {
        return create(AlgorithmStrategyType::Normal);
    }
    return create(type);
}

} // namespace qn
