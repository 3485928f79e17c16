#pragma once

#include "qn/platform/clock.h"
#include "qn/platform/due_tasks.h"
#include "qn/platform/main_queue.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <utility>

namespace qn::platform::simulated {

// Virtual time with its own main queue: nothing waits in real time.
//
// The thread that builds it is the main thread and drives it: time moves
// only inside advance() and run_until(), from one due event (a main-queue
// task or a sleeping thread's wake-up) to the next, in order. Before time
// moves, the driver waits until no worker is busy, so threads that compute
// between sleeps see the same sequence of events on every run.
class VirtualTime final : public Clock, public MainQueue {
public:
    explicit VirtualTime(WallTime wall_at_start = {1'700'000'000, 0});
    ~VirtualTime() override;

    // Clock
    std::uint64_t ticks() override;
    Timebase timebase() override { return {1, 1}; }
    WallTime wall_time() override;
    void sleep_for_microseconds(std::uint64_t microseconds) override;

    // MainQueue
    TaskId post_after(std::uint64_t delay_nanoseconds, Task task) override;
    bool cancel(TaskId id) override;
    void run_and_wait(const Task& task) override;
    bool is_main_thread() const override;
    // The main thread: nothing runs on it from now on.
    void stop() override;

    // Driving, from the main thread only.
    // Lets `seconds` of virtual time pass, running what falls due on the way.
    void advance(double seconds);
    // Moves from event to event until `done` holds (checked after each main
    // task) or `limit_seconds` have passed; returns whether `done` holds.
    bool run_until(const std::function<bool()>& done, double limit_seconds);
    double now_seconds() const;

    // Marks the calling thread as busy with work while it lives: time does
    // not move meanwhile. Queues whose threads run on this clock wrap each
    // job in one; a busy thread that sleeps or waits for the main queue is
    // idle until it resumes.
    class BusyScope {
    public:
        explicit BusyScope(VirtualTime& time);
        // Takes over a busy mark that was counted for this thread beforehand.
        struct Adopt {};
        BusyScope(VirtualTime& time, Adopt);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        VirtualTime& time_;
    };

    // Starts a thread that counts as busy from this call until `body`
    // returns, so time cannot move before it has even started.
    std::thread start_worker(std::function<void()> body);

    // One busy mark for work handed to another thread, counted before that
    // thread can see the work: the thread takes it over with a BusyScope
    // (Adopt) when it starts the work, or it is handed back with
    // release_busy() when the work is dropped unstarted.
    void count_busy();
    void release_busy();

private:
    struct Sleeper {
        std::uint64_t wake;
        bool busy_before;
        bool woken = false;
    };

    TaskId post_locked(std::uint64_t delay_nanoseconds, Task task);
    bool calling_thread_busy() const;
    bool has_ready_locked() const;
    void run_ready(std::unique_lock<std::mutex>& lock, const std::function<bool()>* done, bool& done_seen);
    void move_to_locked(std::uint64_t when);
    std::uint64_t next_event_locked(bool& found) const;
    bool drive(std::uint64_t limit, const std::function<bool()>* done);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    const std::thread::id main_thread_;
    const WallTime wall_at_start_;
    std::uint64_t now_ = 0;
    DueTasks<std::uint64_t> pending_;
    TaskId next_id_ = 1;
    std::list<Sleeper> sleepers_;
    int busy_ = 0;
    bool stopped_ = false;
};

} // namespace qn::platform::simulated
