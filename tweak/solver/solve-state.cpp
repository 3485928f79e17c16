#include "tweak/solver/solve-state.h"

#include <future>

namespace qn {

const Solution& empty_solution() {
    static const Solution empty;
    return empty;
}

const Solution& SolveState::solution() const {
    return solutions.empty() ? empty_solution() : solutions.front();
}

bool SolveState::max_combo() const {
    return !solutions.empty() && solutions.front().combo() >= board.overlay.max_combo;
}

void SolveState::clear() {
    solutions.clear();
    next.clear();
}

void MultiThreadPool::reset() {
    for (SolveState& state : states) state.clear();
    stop = false;
}

void MultiThreadPool::run(const std::function<void(SolveState&)>& task) {
    auto first = std::async(std::launch::async, task, std::ref(states[0]));
    auto second = std::async(std::launch::async, task, std::ref(states[1]));
    first.get();
    second.get();
}

const Solution& MultiThreadPool::result() const {
    const SolveState& odd = states[0];
    const SolveState& even = states[1];
    if (odd.solutions.empty()) return even.solution();
    if (even.solutions.empty()) return odd.solution();
    // Compared in single precision, as the scores of the layers are.
    const bool odd_wins = static_cast<float>(odd.solution().weight) > static_cast<float>(even.solution().weight);
    return odd_wins ? odd.solution() : even.solution();
}

} // namespace qn
