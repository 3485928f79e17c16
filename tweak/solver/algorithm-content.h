#pragma once

#include "tweak/model/cursor.h"
#include "tweak/model/game-board.h"
#include "tweak/model/match-result.h"
#include "tweak/model/overlay.h"
#include "tweak/model/solution.h"
#include "tweak/model/types.h"
#include "tweak/solver/child-route.h"
#include "tweak/solver/solve-state.h"

#include <cstdint>
#include <memory>

namespace qn {

struct MaskBoard;
struct LayerRules;

// The route planner: a beam search over dragging routes, each scored by
// simulating its whole cascade under the current strategy. Serves one
// search at a time: a second caller waits until the first has its result.
// Nothing else may evaluate while a search runs.
class VHAlgorithmContent {
public:
    static VHAlgorithmContent& instance();
    ~VHAlgorithmContent();

    // Plans from every movable cell. `index` is the planning generation:
    // the search ends once qn::g_algorithm_index moves on, and the result
    // carries it. `retried` is for the search's own second run.
    Solution soluaton(const GameBoard& board, std::uint64_t index, bool retried = false);
    // Plans from `start` only.
    Solution soluaton(const GameBoard& board, const Cursor& start, std::uint64_t index);

    // Simulates the route's cascade and scores it with the current strategy.
    void evaluate_solution(const GameBoard& board, Solution& solution) const;

    // Moves: no immediate reversal, stay on the board, enter movable cells only.
    bool can_move_cursor_in_solution(const Solution& solution, DirectionType direction) const;
    // Swaps the held rune one cell on and applies the trail rule.
    void set_move_cursor_in_solution(Solution& solution, DirectionType direction) const;
    // The trail rule for the cell just left.
    void set_move_cursor_avoid_trail(Solution& solution, const Cursor& left) const;

    // Cascade steps.
    void in_place_remove_matches(Overlay& overlay, const MatchResult& result) const;
    void in_place_drop_empty_spaces(Overlay& overlay, const MatchResult& result) const;
    void in_place_drop_babylon(Overlay& overlay, const MatchResult& result) const;

    // One generation; false when the search of this frontier is over.
    bool evolve_solutions(const GameBoard& board, SolveState& frontier) const;
    // `rounds` generations of the powerful mode.
    bool evolve_most_solutions(const GameBoard& board, SolveState& frontier, std::uint8_t rounds) const;
    // The search loop of one frontier.
    void solve_board_step(SolveState& state, std::uint64_t index);
    // The same, logging and swallowing standard exceptions.
    void safe_solve_board_step(SolveState& state, std::uint64_t index);

    // Dragonary Craft abilities; none of them runs the beam search.
    Solution dragonary_craft_pattern_of_connection_solution(const GameBoard& board, std::uint64_t index);
    Solution dragonary_craft_spell_of_destruction_solution(const GameBoard& board, std::uint64_t index);
    Solution dragonary_craft_seal_of_transposition_solution(const GameBoard& board, std::uint64_t index);
    Solution solve_dragonary_craft_pattern_of_connection_board_step(const GameBoard& board, const Solution& solution,
                                                                    int depth) const;
    Solution solve_dragonary_craft_spell_of_destruction_board_step(const GameBoard& board,
                                                                   const Solution& solution) const;
    Solution solve_dragonary_craft_seal_of_transposition_board_step(const GameBoard& board,
                                                                    const Solution& solution) const;

    VHAlgorithmContent(const VHAlgorithmContent&) = delete;
    VHAlgorithmContent& operator=(const VHAlgorithmContent&) = delete;

private:
    VHAlgorithmContent();

    // Scores the children of the routes not yet expanded into the
    // frontier's children. Powerful: walks the whole frontier, keeps
    // only children above a threshold that each overflow cut raises.
    void expand(const GameBoard& board, SolveState& frontier, bool powerful) const;
    // The first child with exactly the target combo count ends the search.
    bool take_target(SolveState& frontier) const;
    // Appends the elite of the frontier to its children.
    void carry_elite(SolveState& frontier) const;
    // One round of a generation: children, target check, elite. False
    // when there were no children or the target was found.
    // `cut`: the new frontier is cut to the beam width as well.
    bool grow(const GameBoard& board, SolveState& frontier, bool powerful, bool cut) const;
    // The children of the frontier become its routes.
    void adopt_children(SolveState& frontier) const;
    // Scores the board state `overlay` as a route's outcome; the cascade
    // is played on `overlay` itself.
    void evaluate_cascade(const GameBoard& board, Overlay& overlay, RouteOutcome& outcome) const;
    // Whether cascades on `board` can be played over masks instead: the
    // normal strategy without bonuses, runes falling down, the layout's size.
    bool cascades_over_masks(const GameBoard& board, const Overlay& overlay) const;
    // The same scoring as evaluate_cascade, played over masks.
    void evaluate_cascade(MaskBoard& masks, const LayerRules& rules, RouteOutcome& outcome) const;
    Solution start_solution(const GameBoard& board, std::uint64_t index) const;

    struct PRIVATE;
    std::unique_ptr<PRIVATE> d;
};

} // namespace qn
