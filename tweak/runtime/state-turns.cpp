#include "tweak/runtime/state-turns.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"

#include <exception>
#include <utility>

namespace qn {
namespace {

// How often a pass looks whether the screen that holds the state has closed.
constexpr double kScreenPoll = 0.05;

// One level of a count, for as long as it lives.
class Level {
public:
    explicit Level(int& count) : count_(count) { ++count_; }
    ~Level() { --count_; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

private:
    int& count_;
};

} // namespace

// Ends the main queue's hold on the state once the outermost operation is done.
class StateTurns::MainHold {
public:
    explicit MainHold(StateTurns& turns) : turns_(turns) {}
    ~MainHold() { turns_.end_main_hold(); }
    MainHold(const MainHold&) = delete;
    MainHold& operator=(const MainHold&) = delete;

private:
    StateTurns& turns_;
};

bool StateTurns::main_holds() const {
    return main_locked_ || lent_ > 0 || screen_;
}

void StateTurns::run_held(const Operation& operation) {
    const Level depth(depth_);
    operation();
}

// A screen released inside an operation left the state locked for the rest of it.
void StateTurns::end_main_hold() {
    if (depth_ > 0 || !main_locked_) return;
    main_locked_ = false;
    state_.unlock();
}

void StateTurns::run(Operation operation) {
    if (main_holds()) {
        const MainHold hold(*this);
        run_held(operation);
        return;
    }
    if (waiting_.empty() && state_.try_lock()) {
        main_locked_ = true;
        const MainHold hold(*this);
        run_held(operation);
        return;
    }
    waiting_.push_back({std::move(operation), fundamental::time::absolute_time()});
    ++waiting_count_;
    // The pass may have let go before it could see this one waiting.
    run_waiting();
}

bool StateTurns::try_run(const Operation& operation) {
    if (!main_holds()) {
        if (!waiting_.empty() || !state_.try_lock()) return false;
        main_locked_ = true;
    }
    const MainHold hold(*this);
    run_held(operation);
    return true;
}

void StateTurns::run_waiting() {
    if (waiting_.empty()) return;
    if (!main_holds()) {
        if (!state_.try_lock()) return;
        main_locked_ = true;
    }
    const MainHold hold(*this);
    while (!waiting_.empty()) {
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        --waiting_count_;
        fundamental::Debug::instance().message(3, "the interface waited %.3fs for the pass",
                                               fundamental::time::absolute_time() - next.since);
        run_held(next.operation);
    }
}

bool StateTurns::waiting() const {
    return !waiting_.empty();
}

void StateTurns::hold_for_screen() {
    screen_ = true;
}

bool StateTurns::held_for_screen() const {
    return screen_;
}

void StateTurns::release_for_screen() {
    if (!screen_) return;
    // Locked for the rest of the operation; the pass may be looking at the flag.
    if (!main_locked_ && lent_ == 0) {
        state_.lock();
        main_locked_ = true;
    }
    screen_ = false;
    if (depth_ == 0) end_main_hold();
}

void StateTurns::take() {
    state_.lock();
    while (screen_) {
        state_.unlock();
        fundamental::system::sleep(kScreenPoll);
        state_.lock();
    }
}

void StateTurns::give_back() {
    state_.unlock();
    if (waiting_count_ == 0) return;
    try {
        fundamental::system::sync_on_main_thread([this] { run_waiting(); });
    } catch (const std::exception& error) {
        // The main queue shut down, or an operation failed: the pass is done
        // with the state either way.
        fundamental::Debug::instance().exception(error);
    }
}

void StateTurns::lend(const Operation& call) {
    fundamental::system::sync_on_main_thread([this, &call] {
        const Level lent(lent_);
        call();
    });
}

} // namespace qn
