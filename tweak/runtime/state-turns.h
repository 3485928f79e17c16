#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace qn {

// Turns at the state that the interface (main queue) and the loop's passes
// (work queue) share; the rule is written where the loop is declared. The
// main queue never blocks on a pass: what it cannot do now waits here.
class StateTurns {
public:
    using Operation = std::function<void()>;

    // Main queue. Runs `operation` now when the main queue may touch the
    // state; otherwise it waits, behind those already waiting, until the
    // pass lets go.
    void run(Operation operation);
    // Main queue. Runs `operation` now when the main queue may touch the
    // state; false, without running it, when a pass holds the state.
    bool try_run(const Operation& operation);
    // Main queue, inside an operation: the state stays with the interface
    // until release_for_screen, across operations.
    void hold_for_screen();
    void release_for_screen();
    // Main queue: whether a screen holds the state.
    bool held_for_screen() const;
    // Main queue: operations wait for the pass.
    bool waiting() const;

    // Work queue. A pass holds the state from take to give_back; take waits
    // while a screen holds it.
    void take();
    // Runs what waited for the pass on the main queue, and waits for it.
    void give_back();
    // Work queue, holding the state: runs `call` on the main queue, with the
    // state lent to it, and waits for it.
    void lend(const Operation& call);

private:
    class MainHold;
    struct Waiting {
        Operation operation;
        double since;
    };

    bool main_holds() const;
    void run_held(const Operation& operation);
    void run_waiting();
    void end_main_hold();

    std::mutex state_;
    // Written on the main queue under state_: a screen holds the state.
    bool screen_ = false;
    // Main queue only.
    bool main_locked_ = false;
    int depth_ = 0;
    int lent_ = 0;
    std::deque<Waiting> waiting_;
    // How many wait, for the pass to see.
    std::atomic<std::size_t> waiting_count_{0};
};

} // namespace qn
