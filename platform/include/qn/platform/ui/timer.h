#pragma once

#include "qn/platform/main_queue.h"

#include <functional>
#include <memory>
#include <set>

namespace qn::platform::ui {

// Seconds on the main queue's clock (the virtual clock in tests).
double now_seconds();

// A timer on the main queue: fires once after its interval, or every
// interval (on the schedule it started with, never drifting) until
// invalidated. The queue keeps a scheduled timer alive.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Fire = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> schedule(double interval_seconds, bool repeats, Fire fire);
    void invalidate();
    bool valid() const { return valid_; }
    double interval() const { return interval_; }

    Timer(double interval_seconds, bool repeats, Fire fire);

private:
    void arm();

    const double interval_;
    const bool repeats_;
    Fire fire_;
    bool valid_ = true;
    double next_ = 0;
    TaskId task_ = 0;
    // The queue the next firing waits on.
    MainQueue* queue_ = nullptr;
};

// Calls on the main queue after a delay, kept by their owner so that it can
// cancel all of them at once; dropped ones never run. Main thread only.
class DelayedCalls {
public:
    DelayedCalls() = default;
    ~DelayedCalls();
    DelayedCalls(const DelayedCalls&) = delete;
    DelayedCalls& operator=(const DelayedCalls&) = delete;

    TaskId after(double seconds, Task task);
    // False when the call already ran or was cancelled.
    bool cancel(TaskId id);
    void cancel_all();
    bool pending() const { return !pending_.empty(); }

private:
    std::set<TaskId> pending_;
    // The queue the pending calls wait on.
    MainQueue* queue_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qn::platform::ui
