#pragma once

#include "tweak/model/game-board.h"
#include "tweak/model/solution.h"
#include "tweak/solver/child-route.h"

#include <atomic>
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
    GameBoard board;

    // The first solution, or an empty one when the frontier is empty.
    const Solution& solution() const;
    // The first solution already makes as many combos as the board can give.
    bool max_combo() const;
    // Empties the frontier; the buffers keep their memory.
    void clear();
};

// The two frontiers of one search: start cells in odd columns (0) and in
// even columns (1), searched at the same time.
struct MultiThreadPool {
    SolveState states[2];
    // Set by the frontier that reached the combo estimate; the other one
    // stops at its next generation.
    std::atomic<bool> stop{false};

    MultiThreadPool();
    ~MultiThreadPool();
    MultiThreadPool(const MultiThreadPool&) = delete;
    MultiThreadPool& operator=(const MultiThreadPool&) = delete;

    void reset();
    // Runs `task` on both frontiers at once, each on a thread of the pool's
    // own, and returns when both are done.
    void run(const std::function<void(SolveState&)>& task);
    // The better first route of the two frontiers (ties go to frontier 1);
    // an empty solution when both are empty.
    const Solution& result() const;

private:
    struct Workers;
    std::unique_ptr<Workers> workers_;
};

// A solution that holds nothing: index 0, no route, not solved.
const Solution& empty_solution();

} // namespace qn
