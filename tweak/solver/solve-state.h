#pragma once

#include "tweak/model/game-board.h"
#include "tweak/model/solution.h"
#include "tweak/solver/child-route.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace qn {

// One frontier of the route search and its own copy of the board.
struct SolveState {
    std::vector<Solution> solutions;
    // The children of a generation, scored; then the kept ones as routes,
    // swapped in. The buffers keep their capacity from one generation to
    // the next.
    std::vector<ChildRoute> children;
    std::vector<Solution> next;
    // The first solution as each generation began: where the search
    // stopped, a frontier that had gone on gives what it had there.
    std::vector<Solution> fronts;
    GameBoard board;

    // The first solution, or an empty one when the frontier is empty.
    const Solution& solution() const;
    // The first solution already makes as many combos as the board can give.
    bool max_combo() const;
    // Empties the frontier; the buffers keep their memory.
    void clear();
};

// The two frontiers of one search: start cells in odd columns (0) and in
// even columns (1), searched at the same time. The search stops at the
// first generation at which either frontier reached the combo estimate,
// counted in generations rather than by the clock, so that the result does
// not depend on which thread ran ahead: a frontier short of that
// generation goes on to it, one past it gives what it had there.
struct MultiThreadPool {
    SolveState states[2];

    MultiThreadPool();
    ~MultiThreadPool();
    MultiThreadPool(const MultiThreadPool&) = delete;
    MultiThreadPool& operator=(const MultiThreadPool&) = delete;

    void reset();
    // A frontier reached the estimate as `generation` began.
    void stop_at(std::size_t generation);
    // Whether the search stops as `generation` begins, as far as is known yet.
    bool stops_at(std::size_t generation) const;
    // Runs `task` on both frontiers at once, each on a thread of the pool's
    // own, and returns when both are done.
    void run(const std::function<void(SolveState&)>& task);
    // The better first route of the two frontiers where the search stopped
    // (ties go to frontier 1); an empty solution when both are empty.
    const Solution& result() const;

private:
    static constexpr std::size_t kNoStop = static_cast<std::size_t>(-1);
    // What `state` found as the search stopped.
    const Solution& outcome(const SolveState& state) const;

    std::atomic<std::size_t> stop_generation_{kNoStop};
    struct Workers;
    std::unique_ptr<Workers> workers_;
};

// A solution that holds nothing: index 0, no route, not solved.
const Solution& empty_solution();

} // namespace qn
