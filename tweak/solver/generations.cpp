#include "qn/fundamental/debug.h"
#include "tweak/model/settings.h"
#include "tweak/solver/algorithm-content-private.h"
#include "tweak/solver/route-counter.h"
#include "tweak/solver/solution-order.h"

namespace qn {

namespace {

// A generation stops taking parents once it holds more new routes than this.
constexpr std::size_t kGenerationLimit = 4096;

} // namespace

void VHAlgorithmContent::expand(const GameBoard& board, SolveState& frontier, bool powerful) const {
    const GameSettings& settings = g_game_settings;
    const int direction_step = settings.allow_extend_dir ? 1 : 2;
    const std::uint64_t width = settings.preferences.algorithm_complexity;
    std::vector<Solution>& children = frontier.next;
    children.clear();
    double threshold = -1.0;
    std::uint64_t evaluated = 0;
    for (Solution& parent : frontier.solutions) {
        if (parent.done) continue;
        for (int value = 0; value < 8; value += direction_step) {
            const auto direction = static_cast<DirectionType>(value);
            if (!can_move_cursor_in_solution(parent, direction)) continue;
            Solution& child = children.emplace_back(parent);
            set_move_cursor_in_solution(child, direction);
            evaluate_solution(board, child);
            ++evaluated;
            if (powerful && !(child.weight > threshold)) children.pop_back();
        }
        parent.done = true;
        if (children.size() > kGenerationLimit) {
            if (!powerful) break;
            threshold = reduce_nth_element_array(children, width);
        }
    }
    count_evaluated_routes(evaluated);
}

bool VHAlgorithmContent::take_target(SolveState& frontier) const {
    const int target = g_game_settings.target_combo;
    if (target == 0) return false;
    for (const Solution& child : frontier.next) {
        if (static_cast<int>(child.combo()) != target) continue;
        fundamental::Debug::instance().message(3, "find target combo %ld : %d", static_cast<long>(child.combo()),
                                               target);
        frontier.solutions.assign(1, child);
        frontier.next.clear();
        return true;
    }
    return false;
}

void VHAlgorithmContent::carry_elite(SolveState& frontier) const {
    if (!frontier.solutions.empty()) {
        frontier.next.push_back(frontier.solutions[best_solution_index(frontier.solutions)]);
    }
    frontier.solutions.swap(frontier.next);
    frontier.next.clear();
}

bool VHAlgorithmContent::grow(const GameBoard& board, SolveState& frontier, bool powerful) const {
    expand(board, frontier, powerful);
    if (frontier.next.empty() || take_target(frontier)) return false;
    carry_elite(frontier);
    return true;
}

bool VHAlgorithmContent::evolve_solutions(const GameBoard& board, SolveState& frontier) const {
    if (!grow(board, frontier, false)) return false;
    reduce_nth_element_array(frontier.solutions, g_game_settings.preferences.algorithm_complexity);
    return true;
}

bool VHAlgorithmContent::evolve_most_solutions(const GameBoard& board, SolveState& frontier,
                                               std::uint8_t rounds) const {
    for (std::uint8_t round = 0; round < rounds; ++round) {
        if (!grow(board, frontier, true)) return false;
    }
    reduce_nth_element_array(frontier.solutions, g_game_settings.preferences.algorithm_complexity);
    return true;
}

} // namespace qn
