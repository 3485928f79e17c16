#pragma once

#include "qn/platform/due_tasks.h"
#include "qn/platform/main_queue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qn::platform::linux_host {

// A main queue drained by a thread of its own, started with the queue.
// Stopping or destroying it shuts it down: tasks not yet run are dropped,
// and callers waiting in run_and_wait for one of them are answered.
class HostMainQueue final : public MainQueue {
public:
    HostMainQueue();
    ~HostMainQueue() override;

    TaskId post_after(std::uint64_t delay_nanoseconds, Task task) override;
    bool cancel(TaskId id) override;
    void run_and_wait(const Task& task) override;
    bool is_main_thread() const override;
    void stop() override;

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    void drain();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    DueTasks<TimePoint> pending_;
    TaskId next_id_ = 1;
    bool stopping_ = false;
    std::thread thread_;
    // Read by is_main_thread() from any thread, also while stop() joins
    // thread_; no one's once it is joined, whoever gets its id next.
    std::atomic<std::thread::id> thread_id_;
};

} // namespace qn::platform::linux_host
