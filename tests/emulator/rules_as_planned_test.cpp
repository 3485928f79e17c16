// The emulated games against the planner's model of them: where a game
// counts fewer combos than the route planned, only the new runes falling
// in may be the cause. Each board and route is a round of the emulated
// device whose game counted fewer.
#include "emulator/scenario.h"
#include "tests/emulator/game_fixture.h"
#include "tests/solver/planner_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qn::testing {
namespace {

using emulator::Cell;
using emulator::PuzzleGame;

// Per layer, its combos as "D3", sorted: the two count them in different orders.
using Layers = std::vector<std::vector<std::string>>;

std::string combo_name(RuneType kind, int count) {
    return rune_type_to_string(kind, true) + std::to_string(count);
}

void sort_each(Layers& layers) {
    for (auto& layer : layers) std::sort(layer.begin(), layer.end());
}

DirectionType direction(char letter) {
    switch (letter) {
    case 'U': return DirectionType::Up;
    case 'D': return DirectionType::Down;
    case 'L': return DirectionType::Left;
    default: return DirectionType::Right;
    }
}

class GameRulesAsPlanned : public PlannerTest {
protected:
    // The planner's cascade of the route, layer by layer.
    Layers planned(const GameBoard& b, Cursor start, const std::vector<DirectionType>& moves) {
        g_game_settings.push();
        g_game_settings.preferences.max_depth = 0;
        engine.soluaton(b, Cursor(0, 0), next_index()); // evaluations use the strategy of the last search
        g_game_settings.pop();
        Solution route = walk(b, start, moves);
        engine.evaluate_solution(b, route);
        Layers layers;
        for (const Match& match : route.matches) {
            if (match.index >= layers.size()) layers.resize(match.index + 1u);
            layers[match.index].push_back(combo_name(match.type, match.count));
        }
        sort_each(layers);
        return layers;
    }

    // The game's cascade of the same route, new runes never matching.
    static Layers played(GameType game_type, const std::string& board, Cursor start,
                         const std::vector<DirectionType>& moves) {
        emulator::GameRules rules;
        rules.closing = emulator::closing_of(game_type);
        PuzzleGame game(emulator::testing::grid(board), {RuneType::None}, 0, {}, rules);
        game.press({start.col, start.row});
        Cursor at = start;
        for (const DirectionType move : moves) {
            at.move(move);
            game.enter({at.col, at.row});
        }
        game.release();
        emulator::testing::settle(game);
        if (game.turns().size() != 1) return {}; // the route never moved a rune
        Layers layers;
        for (const auto& layer : game.turns().front().layers) {
            layers.emplace_back();
            for (const emulator::Combo& combo : layer) layers.back().push_back(combo_name(combo.kind, combo.count));
        }
        sort_each(layers);
        return layers;
    }
};

TEST_F(GameRulesAsPlanned, WithoutNewRunesEachGameCascadesAsTheRoutePlanned) {
    const struct {
        GameType game;
        const char* board;
        Cursor start;
        const char* moves;
        std::size_t layers;
    } cases[] = {
        // Counted 7 of 8: new runes took the third layer's L3 early, and the R3 after it never formed.
        {GameType::PAD, "DLLDLB\nRHDLRD\nLHGRBD\nDDLDGR\nRHBGLR", Cursor(2, 4), "URDRRUULUULLDRURRDDLUURDLDR", 4},
        {GameType::PAD7x6, "DRLDDHL\nBGBBLGR\nBHHRGLD\nLHHGLBB\nHBDBDDG\nBBHDRLG", Cursor(0, 3),
         "DRRRDLURUURULDDRUUULDLURDRRRULD", 7},
        // Closing upwards.
        {GameType::SANGOPUZZLE, "LRDRBLL\nRHDRGGR\nLRRHBLL\nHDBBLDR\nRDRDBLG", Cursor(1, 1),
         "RURDRRRULDDDLURULLDRDLDLURRDL", 4},
        {GameType::MASM, "GLGBGB\nLHDDHR\nHDLRDD\nLHRDGH\nDLGRRB", Cursor(0, 1), "RDDLURDDRURUUURDDRULDRDLLLUR", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(game_type_to_string(c.game));
        g_game_settings.game_type = c.game;
        const GameBoard b = board(c.board);
        std::vector<DirectionType> moves;
        for (const char* letter = c.moves; *letter != '\0'; ++letter) moves.push_back(direction(*letter));
        const Layers plan = planned(b, c.start, moves);
        EXPECT_EQ(plan.size(), c.layers) << "the route makes the cascade it was planned for";
        EXPECT_EQ(played(c.game, c.board, c.start, moves), plan);
    }
}

} // namespace
} // namespace qn::testing
