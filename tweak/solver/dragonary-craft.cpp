/*
 * Three searches for special skills, each run under the entry lock with the global settings
 * changed and put back afterwards. Pattern of connection walks paths of up to six moves over
 * neighbours of one kind without moving any rune, and the longest path over all start cells wins.
 * Spell of destruction tries one orthogonal move from every movable start cell and keeps the best
 * move that makes a combo. Seal of transposition flood-fills regions of enabled kinds on the start
 * board and picks a region whose weight is its cell count.
 */
#include "qn/fundamental/debug.h"
#include "qn/fundamental/time-sayer.h"
#include "tweak/model/settings.h"
#include "tweak/solver/algorithm-content-private.h"
#include "tweak/solver/solution-order.h"

#include <algorithm>
#include <vector>

namespace qn {

namespace {

using fundamental::Debug;

// Pattern-of-connection paths run at most this many moves.
constexpr int kConnectionMoves = 6;

bool enabled(RuneType type) {
    // A kind counts only when it is a real rune and the dragonary colour flag for it is set in the
    // global settings.
    return type != RuneType::None && g_game_settings.dragonary_color[static_cast<int>(type)];
}

// Runs `work` with `change` applied to the settings record, restored after.
template <typename Change, typename Work>
Solution with_settings(Change change, Work work) {
    // The scope is declared before the change so that it spans both the change and the work.
    const ScopedGameSettings scope;
    change(g_game_settings);
    return work();
}

void four_directions(GameSettings& settings) {
    // Used by the two searches that move runes along the four orthogonal directions only.
    settings.allow_extend_dir = false;
}

// Calls `visit` for every board cell, column by column.
template <typename Visit>
void for_each_cell(const Overlay& overlay, Visit visit) {
    for (std::uint8_t col = 0; col < overlay.cols; ++col) {
        for (std::uint8_t row = 0; row < overlay.rows; ++row) visit(Cursor(col, row));
    }
}

// The best of `step` over the start cells that `use` accepts, column by
// column; a later start replaces the best only when `better` says so.
template <typename Use, typename Step, typename Better>
Solution best_over_start_cells(const Solution& start, Use use, Step step, Better better) {
    Solution best; // index 0, no route, no combo
    for_each_cell(start.overlay, [&](const Cursor& cell) {
        if (!use(start.overlay.rune(cell))) return;
        Solution route = start;
        route.set_begin(cell);
        Solution found = step(route);
        // With a strict `better`, the first start in column order keeps the lead among equals; if
        // no start is accepted, the default Solution is returned.
        if (better(found, best)) best = found;
    });
    return best;
}

} // namespace

Solution VHAlgorithmContent::dragonary_craft_pattern_of_connection_solution(const GameBoard& board,
                                                                           std::uint64_t index) {
    // Serialises this search with any other entry that locks d->entry, which matters because the
    // search temporarily rewrites the global settings.
    const std::lock_guard entered(d->entry);
    fundamental::TimeSayer timer("dragonary_craft_pattern_of_connection_solution");
    const auto change = [](GameSettings& settings) {
        // Diagonal steps are allowed here, so the path can follow all eight neighbours.
        settings.allow_extend_dir = true;
        settings.tos.avoid_trail = 255; // nothing is released within six moves: no cell twice
    };
    const Solution best = with_settings(change, [&] {
        // Only start cells of an enabled kind are tried, and the start with the strictly longest
        // path wins.
        return best_over_start_cells(
            start_solution(board, index), [](const Rune& rune) { return enabled(rune.type); },
            [&](const Solution& route) { return solve_dragonary_craft_pattern_of_connection_board_step(board, route, 0); },
            [](const Solution& found, const Solution& longest) { return found.dirs.size() > longest.dirs.size(); });
    });
    Debug::instance().message(3, "pattern_of_connection solution length : %ld", static_cast<long>(best.dirs.size()));
    return best;
}

Solution VHAlgorithmContent::solve_dragonary_craft_pattern_of_connection_board_step(const GameBoard& board,
                                                                                   const Solution& solution,
                                                                                   int depth) const {
    // Recursion stops after kConnectionMoves steps, so at most 8^6 paths are walked from each
    // start cell.
    if (depth >= kConnectionMoves) return solution;
    // The kind is read at the begin cursor, which no step changes, so every step of the path must
    // stay on that one kind.
    const RuneType type = solution.overlay.rune(solution.begin_cursor).type;
    Solution best = solution;
    for (int value = 0; value < 8; ++value) {
        const auto direction = static_cast<DirectionType>(value);
        if (!can_move_cursor_in_solution(solution, direction)) continue;
        Cursor entered = solution.cursor;
        entered.move(direction);
        // A step is taken only onto a neighbour of the same kind; since nothing is swapped, this
        // reads the original runes.
        if (solution.overlay.rune(entered).type != type) continue;
        // The path walks the board as it is: no rune changes place.
        Solution longer = solution;
        // The trail rule is applied to the cell being left while longer.cursor still names it,
        // before the cursor advances.
        set_move_cursor_avoid_trail(longer, longer.cursor);
        longer.cursor = entered;
        longer.dirs.push_back(direction);
        Solution found = solve_dragonary_craft_pattern_of_connection_board_step(board, longer, depth + 1);
        // Only a strictly longer path wins, so among equal lengths the lowest direction value
        // keeps its path; with no valid step, the route itself is returned.
        if (found.dirs.size() > best.dirs.size()) best = found;
    }
    return best;
}

Solution VHAlgorithmContent::dragonary_craft_spell_of_destruction_solution(const GameBoard& board,
                                                                          std::uint64_t index) {
    const std::lock_guard entered(d->entry);
    fundamental::TimeSayer timer("dragonary_craft_spell_of_destruction_solution");
    const Solution best = with_settings(four_directions, [&] {
        return best_over_start_cells(
            start_solution(board, index), [](const Rune& rune) { return rune.movable; },
            [&](const Solution& route) { return solve_dragonary_craft_spell_of_destruction_board_step(board, route); },
            [](const Solution& found, const Solution& most) { return found.combo() > most.combo(); });
    });
    Debug::instance().message(3, "spell_of_destruction solution combo : %ld", static_cast<long>(best.combo()));
    return best;
}

Solution VHAlgorithmContent::solve_dragonary_craft_spell_of_destruction_board_step(const GameBoard& board,
                                                                                  const Solution& solution) const {
    // best begins as the unchanged route, so a start with no combo-making move returns it; kept
    // records whether any moved route has replaced it.
    Solution best = solution;
    bool kept = false;
    for (const auto direction : {DirectionType::Up, DirectionType::Left, DirectionType::Down, DirectionType::Right}) {
        if (!can_move_cursor_in_solution(solution, direction)) continue;
        Solution moved = solution;
        set_move_cursor_in_solution(moved, direction);
        // Each candidate is scored by a full evaluate_solution before the comparison.
        evaluate_solution(board, moved);
        // Moves that dissolve nothing are dropped, so a start without combos cannot beat one that
        // has them.
        if (moved.combo() == 0) continue;
        // The first combo-making move is taken unconditionally, so it is never ranked against the
        // unmoved start; after that, desc_compare_solution decides.
        if (!kept || desc_compare_solution(moved, best)) best = moved;
        kept = true;
    }
    return best;
}

Solution VHAlgorithmContent::dragonary_craft_seal_of_transposition_solution(const GameBoard& board,
                                                                           std::uint64_t index) {
    const std::lock_guard entered(d->entry);
    fundamental::TimeSayer timer("dragonary_craft_seal_of_transposition_solution");
    const Solution best = with_settings(four_directions, [&] {
        // Unlike the other two searches, this one runs a single region scan on the start board
        // instead of looping over start cells here.
        return solve_dragonary_craft_seal_of_transposition_board_step(board, start_solution(board, index));
    });
    Debug::instance().message(3, "seal_of_transposition solution weight : %.1f", best.weight);
    return best;
}

Solution VHAlgorithmContent::solve_dragonary_craft_seal_of_transposition_board_step(const GameBoard&,
                                                                                   const Solution& solution) const {
    const GameLayout& layout = g_game_settings.layout;
    // Neighbour bounds come from the layout clamped to the storage, while the outer walk follows
    // the overlay's own size.
    const int cols = std::min<int>(layout.cols, kMaxCols);
    const int rows = std::min<int>(layout.rows, kMaxRows);
    Overlay regions = solution.overlay; // counted cells turn to None, so each region counts once
    Solution best = solution;
    bool kept = false;
    std::vector<Cursor> pending;
    for_each_cell(solution.overlay, [&](const Cursor& cell) {
        const RuneType type = regions.rune(cell).type;
        // Cells that were already counted read None here and are skipped, as are kinds without the
        // dragonary flag.
        if (!enabled(type)) return;
        int count = 0;
        // A depth-first fill with an explicit stack; pending is reused across start cells.
        pending.assign(1, cell);
        while (!pending.empty()) {
            const Cursor at = pending.back();
            pending.pop_back();
            // A cell can be pushed twice before it is cleared, but its second pop sees None and is
            // skipped, so no cell is counted twice.
            if (regions.rune(at).type != type) continue;
            regions.rune(at).type = RuneType::None;
            ++count;
            const auto col = at.col;
            const auto row = at.row;
            const auto same = [&](int c, int r) {
                return regions.runes[c][r].type == type;
            };
            if (col > 0 && same(col - 1, row)) pending.emplace_back(col - 1, row);
            if (col + 1 < cols && same(col + 1, row)) pending.emplace_back(col + 1, row);
            if (row > 0 && same(col, row - 1)) pending.emplace_back(col, row - 1);
            if (row + 1 < rows && same(col, row + 1)) pending.emplace_back(col, row + 1);
        }
        // Single cells are not regions. A 3-cell L of one kind gives weight 3, with the begin
        // cursor on its first cell in column order.
        if (count < 2) return;
        Solution region = solution;
        region.set_begin(cell);
        region.weight = count;
        // The first region found is taken unconditionally; after that, desc_compare_solution
        // decides.
        if (!kept || desc_compare_solution(region, best)) best = region;
        kept = true;
    });
    Debug::instance().message(3, "dragonary_craft_seal_of_transposition solution weight %.1f", best.weight);
    return best;
}

} // namespace qn
