/*
 * Exercises the board scoring strategies one layer at a time. Each test sets the global game
 * settings and reruns setup, then builds an overlay with layout_board, which also sets the layout
 * to the board's size. It scores that overlay through the fixture's score helper and checks the
 * score and bonus written into the MatchResult. The last test checks which strategy class
 * VHAlgorithmStrategy::create returns for a strategy type or a board, and the one log line it
 * writes for that choice.
 */
#include "tests/solver/solver_fixture.h"
#include "qn/fundamental/debug.h"
#include "qn/platform/virtual/environment.h"
#include "tests/support/rune_numbers.h"
#include "tweak/solver/match-detection.h"
#include "tweak/solver/strategy.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <typeinfo>

namespace {

using namespace qn;
using qn::testing::layout_board;

using test::kFire;
using test::kWater;

// Holds a SettingsGuard next to the game board. Puzzle-frame tests put their frame on that board
// before scoring.
class Strategy : public ::testing::Test {
protected:
    // One layer of `board` scored by `strategy`.
    MatchResult score(const VHAlgorithmStrategy& strategy, const Overlay& overlay, std::uint8_t layer = 0) {
        MatchResult result;
        // The layer is set before matches runs because several strategies score by layer:
        // amelioration counts only in layer 0, and babylon adds its colour reward only in later
        // layers.
        result.layer = layer;
        strategy.matches(result, game_board, overlay);
        return result;
    }
    qn::testing::SettingsGuard guard;
    GameBoard game_board;
};

TEST_F(Strategy, NormalScoresWeightsCombosAndCells) {
    g_game_settings.attack_pattern[kFire] = AttackPatternType::Aligned5;
    g_game_settings.setup();
    // A fire 4-match (weight 2) and a water 3-match (no weight).
    Overlay overlay = layout_board("RRRRBG\nGLDHBL\nDGLDBH\nLDHGLD");
    // The expected sum reads as fire's weight 2, then 0.5 for each of the two combos and 0.5 for
    // each of the seven dissolving cells (four fire, three water).
    MatchResult result = score(NormalStrategy(), overlay);
    EXPECT_FLOAT_EQ(result.score, 2 + 0.5 * 2 + 0.5 * 7);
    EXPECT_FLOAT_EQ(result.bonus, 0);

    // With one fire cell reserved, the cell term drops from 7 to 6 halves while the weight and
    // combo terms stay.
    overlay.runes[0][0].priority = PriorityType::Reserve; // that cell earns nothing
    EXPECT_FLOAT_EQ(score(NormalStrategy(), overlay).score, 2 + 0.5 * 2 + 0.5 * 6);
    EXPECT_FLOAT_EQ(score(NormalStrategy(), layout_board("RBRB\nBRBR")).score, 0) << "no combo, no score";
}

TEST_F(Strategy, NormalSpoilsALayerThatBreaksAColourRule) {
    const struct {
        const char* name;
        const char* board;
        AttackPatternType fire_pattern;
        PriorityType water_priority;
        float score;
    } cases[] = {
        {"a colour that must not dissolve", "RRRBBB\nGLDHGL", AttackPatternType::None, PriorityType::Reserve, -1},
        {"a 5-match of a colour for threes", "RRRRRB\nGLDHGL", AttackPatternType::Aligned3, PriorityType::Normal, -1},
        {"a 4-match of a colour for threes", "RRRRBG\nGLDHGL", AttackPatternType::Aligned3, PriorityType::Normal,
         0.5 + 0.5 * 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_game_settings.attack_pattern[kFire] = c.fire_pattern;
        g_game_settings.rune_priority[kWater] = c.water_priority;
        // Setup is rerun on every case because the pattern and priority change between cases.
        g_game_settings.setup();
        const MatchResult result = score(NormalStrategy(), layout_board(c.board));
        EXPECT_FLOAT_EQ(result.score, c.score);
        EXPECT_FLOAT_EQ(result.bonus, 0);
    }
}

TEST_F(Strategy, NormalRowPatternBonusCountsOncePerColumn) {
    g_game_settings.attack_pattern[kFire] = AttackPatternType::Row6;
    g_game_settings.setup();
    // A full fire row on top. The same 15 bonus and score are expected at layers 0 and 3, so this
    // bonus does not depend on the layer.
    const Overlay overlay = layout_board("RRRRRR\nBGLDHB\nGLDHBG\nBGLDHB\nGLDHBG");
    for (std::uint8_t layer : {0, 3}) {
        const MatchResult result = score(NormalStrategy(), overlay, layer);
        EXPECT_FLOAT_EQ(result.bonus, 15.0f);
        EXPECT_FLOAT_EQ(result.score, 6 + 0.5 + 0.5 * 6);
    }
}

TEST_F(Strategy, NormalAmeliorationBonusOnlyInTheFirstLayer) {
    g_game_settings.amelioration[0] = true;
    g_game_settings.setup();
    // Column 0 holds a vertical run of five fire. The bonus appears only at layer 0, and only when
    // amelioration is set at index 0.
    const Overlay overlay = layout_board("RBGLDH\nRGLDHB\nRLDHBG\nRDHBGL\nRHBGLD");
    EXPECT_FLOAT_EQ(score(NormalStrategy(), overlay, 0).bonus, 1.0f * 5) << "a run of five, once per row";
    EXPECT_FLOAT_EQ(score(NormalStrategy(), overlay, 1).bonus, 0);
    g_game_settings.amelioration[0] = false;
    g_game_settings.amelioration[1] = true;
    g_game_settings.setup();
    EXPECT_FLOAT_EQ(score(NormalStrategy(), overlay, 0).bonus, 0) << "another column";
}

// A frame around the 2 x 2 cells of columns 1..2 and rows 1..2.
PuzzleFrame square_frame() {
    PuzzleFrame frame(6, 5);
    frame.edge[1][1] = frame.edge[2][1] = frame.edge[1][3] = frame.edge[2][3] = true;
    // Statistics is called only after all the edge flags are set.
    frame.statistics();
    return frame;
}

TEST_F(Strategy, PuzzleFrameRewardsOneColourInsideTheFrame) {
    // The frame lives on the fixture's game board, which score passes to the strategy, and not on
    // the overlay.
    game_board.puzzle = square_frame();
    const struct {
        const char* name;
        const char* board;
        float bonus, score;
    } cases[] = {
        {"all four inside are fire", "BGLDHB\nGRRDHG\nLRRHBL\nBGLDHB\nDDDBGL", 12, 0.3f},
        {"one inside cell of another colour", "BGLDHR\nGRRDHG\nLRGHBL\nBGLDHB\nDDDBGL", 5, 0.1f},
        {"three fire but only three on the board", "BGLDHB\nGRRDHG\nLRGHBL\nBGLDHB\nDDDBGL", 0, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MatchResult result = score(PuzzleFrameStrategy(), layout_board(c.board));
        EXPECT_FLOAT_EQ(result.bonus, c.bonus);
        EXPECT_FLOAT_EQ(result.score, c.score);
    }
    // With an empty frame, the first case's board keeps only its 0.1 score.
    game_board.puzzle = PuzzleFrame(6, 5);
    EXPECT_FLOAT_EQ(score(PuzzleFrameStrategy(), layout_board(cases[0].board)).score, 0.1f) << "no frame";
}

TEST_F(Strategy, BabylonRewardsColumnRunsFirstAndTheBabylonColourLater) {
    g_game_settings.tos.babylon_color = RuneType::Water;
    // At layer 0, one combo scores 0.1, and fire's vertical run of four in column 0 adds 0.2.
    const Overlay run_of_four = layout_board("RBGLDH\nRGLDHB\nRLDHBG\nRDHBGL\nBHBGLD");
    EXPECT_FLOAT_EQ(score(BabylonStrategy(), run_of_four, 0).score, 0.1f + 0.2f);
    const Overlay two_combos = layout_board("BBBRRR\nGLDHGL");
    // At layer 1 the single water combo, water being the babylon colour, adds 0.02 x 3 to the 0.1
    // x 2 for the combos. At layer 0 that extra is missing.
    EXPECT_FLOAT_EQ(score(BabylonStrategy(), two_combos, 1).score, 0.2f + 0.02f * 3);
    EXPECT_FLOAT_EQ(score(BabylonStrategy(), two_combos, 0).score, 0.2f);
}

TEST_F(Strategy, BabylonColumnRunsCountAcrossCellsThatStay) {
    const struct {
        const char* name;
        std::uint8_t column[5];
        float score;
    } cases[] = {
        {"run of four", {6, 6, 6, 6, 3}, 0.3f},
        {"run of four around a gap", {6, 6, 3, 6, 6}, 0.3f},
        {"run of five", {6, 6, 6, 6, 6}, 0.3f},
        {"run of three", {3, 3, 6, 6, 6}, 0.1f},
        {"a later pair keeps the earlier run", {6, 6, 6, 6, 5}, 0.3f},
    };
    // The overlay stays the same in every case. Only the fill values of column 0 differ, so the
    // column rule alone decides the score.
    const Overlay overlay = layout_board("RBGLDH\nRGLDHB\nRLDHBG\nRDHBGL\nBHBGLD");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchResult result;
        // A single fire match gives the base 0.1. A run of four or more equal fill values in
        // column 0 adds 0.2, even with one differing value inside the run.
        result.matches.push_back({0, RuneType::Fire, 4});
        for (int y = 0; y < 5; ++y) result.fill[0][y] = c.column[y];
        // Compute is called directly on a hand-filled result, so match detection is skipped and
        // the column runs come only from the fill set above.
        BabylonStrategy().compute(result, game_board, overlay);
        EXPECT_FLOAT_EQ(result.score, c.score);
    }
}

// Each `score +=` of a strategy is stored back in single precision, so a
// layer's score is the float its steps give, to the last bit.
TEST_F(Strategy, EachScoreIsTheFloatOfItsSteps) {
    g_game_settings.tos.babylon_color = RuneType::Water;
    // Water 3, fire 3 and water 3.
    const Overlay three_combos = layout_board("BBBRRR\nGLDHGL\nBBBDHG");
    const Overlay run_of_four = layout_board("RBGLDH\nRGLDHB\nRLDHBG\nRDHBGL\nBHBGLD");
    const Overlay plus = layout_board("BHRGGG\nHHHLBR\nDHRDDD\nRBGLBR\nGRBRGB");
    const BabylonStrategy babylon;
    const BottomRowStrategy bottom_row;
    const CrossHeartStrategy cross_heart;
    const PuzzleFrameStrategy puzzle_frame;
    const struct {
        const char* steps;
        const VHAlgorithmStrategy& strategy;
        const Overlay& overlay;
        std::uint8_t layer;
        float score;
    } cases[] = {
        // 0.3 stored (0.300000012), + 0.06 stored, + 0.06 stored; one sum
        // in double would give 0.419999987.
        {"babylon, a later layer: 0.1 x 3, then 0.02 x 3 for each water combo", babylon, three_combos, 1, 0.420000017f},
        {"babylon, the first layer: 0.1 x 1 + 0.2 for the column of four", babylon, run_of_four, 0, 0.300000012f},
        {"bottom row, a later layer: 0.1 x 3", bottom_row, three_combos, 1, 0.300000012f},
        {"cross heart: 1.0, then 0.1 x 3", cross_heart, plus, 2, 1.29999995f},
        {"puzzle frame without a frame: 0.1 x 3", puzzle_frame, three_combos, 0, 0.300000012f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const float scored = score(c.strategy, c.overlay, c.layer).score;
        // An exact comparison is used, not EXPECT_FLOAT_EQ, because the last bit is what is
        // tested. Nine significant digits are enough to tell any two floats apart in the message.
        EXPECT_EQ(scored, c.score) << std::setprecision(9) << scored << " is not " << c.score;
    }
}

TEST_F(Strategy, BottomRowByTheDissolvingBottomCells) {
    // Six dissolving bottom cells score 2.5. Three dissolving bottom cells score only 0.3.
    EXPECT_FLOAT_EQ(score(BottomRowStrategy(), layout_board("GLDHGL\nRRRBBB")).score, 2.5f);
    EXPECT_FLOAT_EQ(score(BottomRowStrategy(), layout_board("GLDHGL\nRRRBGL")).score, 0.3f);
    EXPECT_FLOAT_EQ(score(BottomRowStrategy(), layout_board("RRRBGL\nGLDHGL")).score, 0) << "top row";
    // In a later layer the bottom-row reward is gone, leaving 0.1 for each of the two combos.
    EXPECT_FLOAT_EQ(score(BottomRowStrategy(), layout_board("GLDHGL\nRRRBBB"), 1).score, 0.2f);
    EXPECT_FLOAT_EQ(score(BottomRowStrategy(), layout_board("GLDHGLD\nRRRBBBB")).score, 0) << "all seven";
}

TEST_F(Strategy, CrossHeartRewardsAPlusOfHearts) {
    const Overlay plus = layout_board("BHRGGG\nHHHLBR\nDHRDDD\nRBGLBR\nGRBRGB");
    // At layer 0 and at layer 2, the plus of hearts scores 1.0, then 0.1 for each of the three
    // combos.
    EXPECT_FLOAT_EQ(score(CrossHeartStrategy(), plus, 0).score, 1.3f);
    EXPECT_FLOAT_EQ(score(CrossHeartStrategy(), plus, 2).score, 1.3f);
    // Five hearts in a line are just one combo at 0.1, with no plus reward.
    EXPECT_FLOAT_EQ(score(CrossHeartStrategy(), layout_board("HHHHHB\nBGLDRG")).score, 0.1f) << "a line";
}

TEST(StrategyCreate, ByTypeAndByBoard) {
    qn::testing::SettingsGuard guard;
    // The simulated environment collects log lines, and debug output is turned on so that create's
    // choice is logged.
    platform::simulated::Environment env;
    fundamental::Debug::instance().set_enable(true);
    const struct {
        int type;
        const std::type_info& strategy;
        const char* line;
    } cases[] = {
        {0, typeid(NormalStrategy), "strategy normal"},
        {1, typeid(PuzzleFrameStrategy), "strategy puzzle frame"},
        {2, typeid(BabylonStrategy), "strategy babylon"},
        {3, typeid(BottomRowStrategy), "strategy bottom row"},
        {4, typeid(CrossHeartStrategy), "strategy cross heart"},
        {7, typeid(NormalStrategy), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        env.log.clear();
        const auto strategy = VHAlgorithmStrategy::create(static_cast<AlgorithmStrategyType>(c.type));
        EXPECT_EQ(typeid(*strategy), c.strategy);
        // A type outside the listed ones falls back to NormalStrategy and writes no log line.
        if (c.line == nullptr) {
            EXPECT_TRUE(env.log.lines().empty());
        } else {
            ASSERT_EQ(env.log.lines().size(), 1u);
            // Only the text after the first ": " of the line is compared.
            EXPECT_EQ(env.log.lines()[0].substr(env.log.lines()[0].find(": ") + 2), c.line);
        }
    }

    GameBoard board;
    g_game_settings.algorithm_strategy = AlgorithmStrategyType::PuzzleFrame;
    env.log.clear();
    // The puzzle-frame setting without a frame on the board yields NormalStrategy and logs that
    // choice.
    const auto without_frame = VHAlgorithmStrategy::create(board);
    EXPECT_EQ(typeid(*without_frame), typeid(NormalStrategy));
    ASSERT_EQ(env.log.lines().size(), 1u);
    EXPECT_NE(env.log.lines()[0].find("strategy normal"), std::string::npos);
    board.puzzle = square_frame();
    const auto with_frame = VHAlgorithmStrategy::create(board);
    EXPECT_EQ(typeid(*with_frame), typeid(PuzzleFrameStrategy));
    // The cross-heart setting wins even though the board now has a frame.
    g_game_settings.algorithm_strategy = AlgorithmStrategyType::CrossHeart;
    const auto cross = VHAlgorithmStrategy::create(board);
    EXPECT_EQ(typeid(*cross), typeid(CrossHeartStrategy));
    fundamental::Debug::instance().set_enable(false);
}

} // namespace
