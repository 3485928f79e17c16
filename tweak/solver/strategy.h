#pragma once

#include "tweak/model/game-board.h"
#include "tweak/model/match-result.h"
#include "tweak/model/overlay.h"
#include "tweak/model/settings.h"
#include "tweak/model/types.h"

#include <boost/shared_ptr.hpp>

namespace qn {

// A scoring strategy: detects the matches of one cascade layer and scores
// them into the result's score and bonus. Strategies hold no data, so one
// object serves concurrent searches.
class VHAlgorithmStrategy {
public:
    static boost::shared_ptr<VHAlgorithmStrategy> create(AlgorithmStrategyType type);
    // The strategy the current settings ask for on this board; the puzzle
    // frame one only where the board has a frame.
    static boost::shared_ptr<VHAlgorithmStrategy> create(const GameBoard& board);

    // `result` is fresh with its layer set; `overlay` is the layer's board
    // state and `board` the searched board, read for its puzzle frame.
    virtual void matches(MatchResult& result, const GameBoard& board, const Overlay& overlay) const = 0;

protected:
    VHAlgorithmStrategy() = default;
    // Not virtual: strategies live only in the shared pointers of create,
    // whose deleters know the concrete class.
    ~VHAlgorithmStrategy() = default;
};

// Each `compute` scores a layer whose detection is done.

// Combo weights by colour and size, the attack-pattern and amelioration
// bonuses, half a point per dissolving cell.
class NormalStrategy final : public VHAlgorithmStrategy {
public:
    void matches(MatchResult& result, const GameBoard& board, const Overlay& overlay) const override;
    void compute(MatchResult& result, const GameBoard& board, const Overlay& overlay) const;

    // A combo's weight by colour and size; false when it spoils its layer.
    static bool combo_weight(const GameSettings& settings, const Match& match, double& weight);
    // A layer's score from its combos (their weights and half a point each)
    // and its `cells` dissolving runes that are not reserved (half a point
    // each). False, with -1, when a combo spoils the whole layer.
    static bool layer_score(const MatchList& matches, int cells, float& score);
};

// Rewards filling the puzzle frame with one colour.
class PuzzleFrameStrategy final : public VHAlgorithmStrategy {
public:
    void matches(MatchResult& result, const GameBoard& board, const Overlay& overlay) const override;
    void compute(MatchResult& result, const GameBoard& board, const Overlay& overlay) const;
};

// Rewards vertical runs of four and five in the first layer and the
// babylon colour later.
class BabylonStrategy final : public VHAlgorithmStrategy {
public:
    void matches(MatchResult& result, const GameBoard& board, const Overlay& overlay) const override;
    void compute(MatchResult& result, const GameBoard& board, const Overlay& overlay) const;
};

// Rewards dissolving the bottom row in the first layer.
class BottomRowStrategy final : public VHAlgorithmStrategy {
public:
    void matches(MatchResult& result, const GameBoard& board, const Overlay& overlay) const override;
    void compute(MatchResult& result, const GameBoard& board, const Overlay& overlay) const;
};

// Rewards a dissolving plus of five hearts.
class CrossHeartStrategy final : public VHAlgorithmStrategy {
public:
    void matches(MatchResult& result, const GameBoard& board, const Overlay& overlay) const override;
    void compute(MatchResult& result, const GameBoard& board, const Overlay& overlay) const;
};

} // namespace qn
