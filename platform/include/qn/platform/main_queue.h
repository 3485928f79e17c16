#pragma once

#include <cstdint>
#include <functional>

namespace qn::platform {

using Task = std::function<void()>;
using TaskId = std::uint64_t;

// The queue that one thread, the main thread, drains: user interface work,
// timers and everything the system hands to "the main queue".
class MainQueue {
public:
    virtual ~MainQueue() = default;

    // Runs the task on the main thread once the delay has passed. Tasks with
    // the same due time run in the order they were posted. A delay too far
    // for the clock means never.
    virtual TaskId post_after(std::uint64_t delay_nanoseconds, Task task) = 0;
    // Drops a task that has not started; false when it already ran or started.
    virtual bool cancel(TaskId id) = 0;
    // Runs the task on the main thread and returns once it has finished;
    // inline when already on the main thread. Rethrows what the task threw;
    // throws std::runtime_error when the queue shuts down before running it.
    virtual void run_and_wait(const Task& task) = 0;
    virtual bool is_main_thread() const = 0;
    // Shuts the queue down for good: a thread of its own is joined, tasks
    // not yet run are dropped (answering the callers waiting for them), and
    // later ones are dropped as they are posted. Not on the queue's thread.
    virtual void stop() = 0;

    TaskId post(Task task) { return post_after(0, std::move(task)); }
};

} // namespace qn::platform
