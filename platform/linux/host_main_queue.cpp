#include "host_main_queue.h"

#include <exception>
#include <future>
#include <memory>
#include <stdexcept>

namespace qn::platform::linux_host {

HostMainQueue::HostMainQueue() : thread_([this] { drain(); }), thread_id_(thread_.get_id()) {}

HostMainQueue::~HostMainQueue() {
    stop();
}

void HostMainQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    thread_id_ = std::thread::id();
    // Dropping the tasks that never ran answers the callers waiting for them.
    DueTasks<TimePoint> unrun;
    {
        std::lock_guard lock(mutex_);
        unrun = pending_.take_all();
    }
}

TaskId HostMainQueue::post_after(std::uint64_t delay_nanoseconds, Task task) {
    const TimePoint now = std::chrono::steady_clock::now();
    // Far delays saturate at the end of time rather than wrap into the past.
    const auto room = static_cast<std::uint64_t>((TimePoint::max() - now).count());
    const TimePoint due = delay_nanoseconds >= room
                              ? TimePoint::max()
                              : now + std::chrono::duration_cast<TimePoint::duration>(
                                          std::chrono::nanoseconds(delay_nanoseconds));
    std::lock_guard lock(mutex_);
    const TaskId id = next_id_++;
    // After shutdown the task is dropped unrun, as at shutdown.
    if (stopping_) return id;
    pending_.add(due, id, std::move(task));
    // Under the lock, so a shutdown that follows cannot end the queue
    // between the posting and the wake-up.
    wake_.notify_all();
    return id;
}

bool HostMainQueue::cancel(TaskId id) {
    std::lock_guard lock(mutex_);
    return pending_.cancel(id);
}

void HostMainQueue::run_and_wait(const Task& task) {
    if (is_main_thread()) {
        task();
        return;
    }
    // Owned by the posted task alone: when the queue shuts down and drops
    // the task unrun, the promise breaks and the wait ends.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    post([done = std::move(done), &task] {
        try {
            task();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    try {
        finished.get();
    } catch (const std::future_error&) {
        throw std::runtime_error("the main queue shut down before the task ran");
    }
}

bool HostMainQueue::is_main_thread() const {
    return std::this_thread::get_id() == thread_id_;
}

void HostMainQueue::drain() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            wake_.wait(lock);
            continue;
        }
        // By value: a cancel during the wait frees the entry.
        if (const TimePoint due = pending_.next_due(); due > std::chrono::steady_clock::now()) {
            wake_.wait_until(lock, due);
            continue;
        }
        Task task = pending_.take_first();
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace qn::platform::linux_host
