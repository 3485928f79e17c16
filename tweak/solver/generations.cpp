/*
 * Grows a beam search of move routes one generation at a time. expand tries every allowed move
 * from each frontier route not yet done and records only a compact ChildRoute holding the parent
 * index, direction and scored outcome. take_target can end the search on a child that hits the
 * target combo count. carry_elite then adds the best current route unchanged, and the children may
 * be cut to the beam width. Finally, adopt_children turns them into full routes that replace the
 * frontier. grow chains these steps, and the two evolve entries call it with different filtering
 * and cutting.
 */
#include "qn/fundamental/debug.h"
#include "tweak/model/settings.h"
#include "tweak/solver/algorithm-content-private.h"
#include "tweak/solver/beam-cut.h"
#include "tweak/solver/mask-board.h"
#include "tweak/solver/route-counter.h"
#include "tweak/solver/solution-order.h"

namespace qn {

namespace {

// A generation stops taking parents once it holds more new routes than this.
constexpr std::size_t kGenerationLimit = 4096;

double cut_children(std::vector<ChildRoute>& children, std::uint64_t width) {
    // Ranks children by weight, then fewer cascade layers (combo_times), then shorter route, then
    // list order, and returns the weakest kept weight.
    return cut_to_width(children, width, [](const ChildRoute& c, std::uint32_t position) {
        return BeamRank{c.outcome.weight, position, c.outcome.combo_times, c.length};
    });
}

} // namespace

void VHAlgorithmContent::expand(const GameBoard& board, SolveState& frontier, bool powerful) const {
    const GameSettings& settings = g_game_settings;
    // With extended directions off, only even direction values are tried, which halves the moves
    // per parent.
    const int direction_step = settings.allow_extend_dir ? 1 : 2;
    const std::uint64_t width = settings.preferences.algorithm_complexity;
    std::vector<ChildRoute>& children = frontier.children;
    children.clear();
    // Starts at -1, so until a cut sets a real threshold, the powerful filter drops only children
    // whose weight is -1 or lower.
    double threshold = -1.0;
    std::uint64_t evaluated = 0;
    Overlay moved;
    // Whether the bitmask evaluation applies is decided once, from the first route's board, for
    // every parent.
    const bool over_masks =
        !frontier.solutions.empty() && cascades_over_masks(board, frontier.solutions.front().overlay);
    MaskBoard parent_masks;
    const LayerRules rules = LayerRules::of(settings);
    for (std::size_t p = 0; p < frontier.solutions.size(); ++p) {
        Solution& parent = frontier.solutions[p];
        if (parent.done) continue;
        // The parent's masks are built once and copied for each child, because each child swaps a
        // different pair of cells.
        if (over_masks) parent_masks = MaskBoard::of(parent.overlay);
        // A route that is full takes no more moves, as set_move_cursor_in_solution has it.
        const auto length = static_cast<std::uint8_t>(parent.dirs.size() + (parent.dirs.full() ? 0 : 1));
        for (int value = 0; value < 8; value += direction_step) {
            const auto direction = static_cast<DirectionType>(value);
            if (!can_move_cursor_in_solution(parent, direction)) continue;
            // The move on a scratch board: the trail rule only changes
            // movable flags, which no evaluation reads.
            Cursor entered = parent.cursor;
            entered.move(direction);
            // The child is appended before it is scored so that its outcome is written in place;
            // it is popped again if it is filtered out.
            ChildRoute& child = children.emplace_back();
            child.parent = static_cast<std::uint32_t>(p);
            child.direction = direction;
            child.length = length;
            if (over_masks) {
                MaskBoard masks = parent_masks;
                const bool changed = masks.swap_cells(cell_index(parent.cursor.col, parent.cursor.row),
                                                      cell_index(entered.col, entered.row));
                // Two alike runes trade places: the board, and so the
                // outcome, is the parent's. A start route has no outcome yet.
                if (!changed && !parent.dirs.empty()) {
                    child.outcome = {parent.solved, parent.weight, parent.combo_times, parent.matches};
                } else {
                    // A changed board is scored by the cascade on masks and counted as an
                    // evaluated route.
                    evaluate_cascade(masks, rules, child.outcome);
                    ++evaluated;
                }
            } else {
                // Without masks, the swap is done on a scratch overlay that is reused and copied
                // from the parent for each move.
                moved = parent.overlay;
                std::swap(moved.rune(parent.cursor), moved.rune(entered));
                evaluate_cascade(board, moved, child.outcome);
                ++evaluated;
            }
            // In powerful mode, a child no better than the weakest weight kept by the last cut is
            // dropped at once rather than held for the next cut.
            if (powerful && !(child.outcome.weight > threshold)) children.pop_back();
        }
        // Marked done so that, if this route is carried on as the elite, the next generation does
        // not expand it again.
        parent.done = true;
        // The check runs only after a whole parent, so the list can pass the limit by one parent's
        // children. Without powerful mode the remaining parents are skipped; with it, the list is
        // cut to the beam and the weakest kept weight becomes the threshold.
        if (children.size() > kGenerationLimit) {
            if (!powerful) break;
            threshold = cut_children(children, width);
        }
    }
    count_evaluated_routes(evaluated);
}

void VHAlgorithmContent::adopt_children(SolveState& frontier) const {
    // The next frontier is built in frontier.next and swapped in, so both vectors keep their
    // capacity across generations.
    std::vector<Solution>& routes = frontier.next;
    routes.clear();
    routes.reserve(frontier.children.size());
    for (const ChildRoute& child : frontier.children) {
        // Each child starts as a full copy of its parent; the carried elite stays exactly as it
        // was, still marked done.
        Solution& route = routes.emplace_back(frontier.solutions[child.parent]);
        if (child.carried) continue;
        route.done = false;
        // Replaying the move applies the trail rule and records the direction, and then the
        // outcome scored in expand overwrites the evaluation fields.
        set_move_cursor_in_solution(route, child.direction);
        route.solved = child.outcome.solved;
        route.weight = child.outcome.weight;
        route.combo_times = child.outcome.combo_times;
        route.matches = child.outcome.matches;
    }
    frontier.children.clear();
    frontier.solutions.swap(routes);
    // After the swap, routes holds the old frontier, whose parent indexes no longer apply.
    routes.clear();
}

bool VHAlgorithmContent::take_target(SolveState& frontier) const {
    const int target = g_game_settings.target_combo;
    // A target of 0 means there is no target combo count.
    if (target == 0) return false;
    std::vector<ChildRoute>& children = frontier.children;
    for (const ChildRoute& child : children) {
        // The combo count must equal the target exactly, and the first such child in list order
        // wins.
        if (static_cast<int>(child.outcome.matches.size()) != target) continue;
        fundamental::Debug::instance().message(3, "find target combo %ld : %d",
                                               static_cast<long>(child.outcome.matches.size()), target);
        // The child is copied out first, because assign overwrites the element that the loop
        // refers to.
        const ChildRoute found = child;
        children.assign(1, found);
        // The frontier becomes that single route, and returning true makes grow stop.
        adopt_children(frontier);
        return true;
    }
    return false;
}

void VHAlgorithmContent::carry_elite(SolveState& frontier) const {
    if (frontier.solutions.empty()) return;
    const std::size_t best = best_solution_index(frontier.solutions);
    // The elite joins the children with carried set, so it competes in the cut like any other
    // child and, if kept, is copied over unchanged.
    ChildRoute& elite = frontier.children.emplace_back();
    elite.parent = static_cast<std::uint32_t>(best);
    elite.carried = true;
    // Its length is the route's actual move count, since it takes no new move.
    elite.length = static_cast<std::uint8_t>(frontier.solutions[best].dirs.size());
    const Solution& route = frontier.solutions[best];
    elite.outcome = {route.solved, route.weight, route.combo_times, route.matches};
}

// Returns false when no move was possible or the target was found, both of which end the search;
// otherwise the new frontier is in place.
bool VHAlgorithmContent::grow(const GameBoard& board, SolveState& frontier, bool powerful, bool cut) const {
    expand(board, frontier, powerful);
    if (frontier.children.empty() || take_target(frontier)) return false;
    carry_elite(frontier);
    // The cut's threshold is ignored here; without cut, every child and the elite are kept.
    if (cut) cut_children(frontier.children, g_game_settings.preferences.algorithm_complexity);
    adopt_children(frontier);
    return true;
}

bool VHAlgorithmContent::evolve_solutions(const GameBoard& board, SolveState& frontier) const {
    // Plain evolution: no threshold filter, parents past the generation limit are skipped, and
    // every generation is cut to the beam.
    return grow(board, frontier, false, true);
}

bool VHAlgorithmContent::evolve_most_solutions(const GameBoard& board, SolveState& frontier,
                                               std::uint8_t rounds) const {
    // Zero rounds only trims the current frontier to the beam width.
    if (rounds == 0) {
        reduce_nth_element_array(frontier.solutions, g_game_settings.preferences.algorithm_complexity);
        return true;
    }
    // Earlier rounds are not cut at their end, so only the threshold filter and the limit cuts
    // bound their frontier.
    for (std::uint8_t round = 0; round < rounds; ++round) {
        // The last round's routes are cut to the beam before they are made.
        if (!grow(board, frontier, true, round + 1 == rounds)) return false;
    }
    return true;
}

} // namespace qn
