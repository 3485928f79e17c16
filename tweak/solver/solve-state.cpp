/*
 * Keeps the two frontiers of a route search and runs each round on two threads that last as long
 * as the pool. `run` blocks until both threads finish a round, so the caller touches the states
 * only between rounds. Either thread can lower the stop generation atomically, and `result` reads
 * each frontier at that generation.
 */
#include "tweak/solver/solve-state.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qn {

const Solution& empty_solution() {
    // A function-local static is built once on first use, so the returned reference stays valid
    // for the program's life.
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
    children.clear();
    next.clear();
    fronts.clear();
}

void MultiThreadPool::reset() {
    for (SolveState& state : states) state.clear();
    stop_generation_ = kNoStop;
}

void MultiThreadPool::stop_at(std::size_t generation) {
    std::size_t known = stop_generation_;
    // The value only ever goes down: a failed exchange reloads `known`, and the loop retries only
    // while ours is still the smaller one.
    while (generation < known && !stop_generation_.compare_exchange_weak(known, generation)) {}
}

bool MultiThreadPool::stops_at(std::size_t generation) const {
    return generation >= stop_generation_;
}

// Two threads that live as long as the pool, so a search does not pay for
// starting threads. Each runs the task of a round on its own frontier.
struct MultiThreadPool::Workers {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    const std::function<void(SolveState&)>* task = nullptr;
    std::uint64_t round = 0;
    int running = 0;
    bool quit = false;
    std::thread threads[2];

    void serve(SolveState& state) {
        std::uint64_t served = 0;
        std::unique_lock lock(mutex);
        for (;;) {
            // Waiting on the round number rather than a flag makes each thread run every round
            // exactly once, even on spurious wakeups. `served` starts at 0, and the first `run`
            // raises `round` to 1.
            wake.wait(lock, [&] { return quit || round != served; });
            if (quit) return;
            served = round;
            const auto* work = task;
            // The task runs without the lock, so both threads can work at the same time.
            lock.unlock();
            (*work)(state);
            lock.lock();
            // The last thread to finish wakes `run`.
            if (--running == 0) finished.notify_one();
        }
    }
};

MultiThreadPool::MultiThreadPool() = default;

MultiThreadPool::~MultiThreadPool() {
    if (!workers_) return;
    {
        const std::lock_guard lock(workers_->mutex);
        workers_->quit = true;
    }
    workers_->wake.notify_all();
    for (std::thread& thread : workers_->threads) thread.join();
}

void MultiThreadPool::run(const std::function<void(SolveState&)>& task) {
    if (!workers_) {
        workers_ = std::make_unique<Workers>();
        for (int i = 0; i < 2; ++i) workers_->threads[i] = std::thread([this, i] { workers_->serve(states[i]); });
    }
    Workers& w = *workers_;
    std::unique_lock lock(w.mutex);
    w.task = &task;
    w.running = 2;
    ++w.round;
    w.wake.notify_all();
    w.finished.wait(lock, [&] { return w.running == 0; });
    w.task = nullptr;
}

const Solution& MultiThreadPool::outcome(const SolveState& state) const {
    const std::size_t stop = stop_generation_;
    // With no stop, or a stop at a generation this frontier has not begun, its current first
    // solution counts, because kNoStop exceeds any size.
    return stop < state.fronts.size() ? state.fronts[stop] : state.solution();
}

const Solution& MultiThreadPool::result() const {
    const SolveState& odd = states[0];
    const SolveState& even = states[1];
    if (odd.solutions.empty()) return outcome(even);
    if (even.solutions.empty()) return outcome(odd);
    // Compared in single precision, as the scores of the layers are.
    const Solution& odd_found = outcome(odd);
    const Solution& even_found = outcome(even);
    return static_cast<float>(odd_found.weight) > static_cast<float>(even_found.weight) ? odd_found : even_found;
}

} // namespace qn
