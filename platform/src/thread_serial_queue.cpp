/*
 * Runs tasks in posting order on a thread of its own, started by the constructor and joined by the
 * destructor. async queues a task under mutex_ and calls hooks_.activated when the queue turns
 * active; serve waits for work and hands run_pending to hooks_.drain. On stopping, pending tasks
 * are dropped, and hooks_.abandoned runs if the queue was still active.
 */
#include "qn/platform/thread_serial_queue.h"

namespace qn::platform {

ThreadSerialQueue::ThreadSerialQueue() : ThreadSerialQueue(Hooks{}) {}

ThreadSerialQueue::ThreadSerialQueue(Hooks hooks) : hooks_(std::move(hooks)), thread_([this] { serve(); }) {}

ThreadSerialQueue::~ThreadSerialQueue() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the waiting predicate in serve cannot miss it.
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ThreadSerialQueue::async(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (!active_) {
            active_ = true;
            // Called with mutex_ held, once per change from idle to active.
            hooks_.activated();
        }
        pending_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void ThreadSerialQueue::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        if (stopping_) break;
        // The lock is released so async can keep queuing while the hook drains.
        lock.unlock();
        hooks_.drain([this] { run_pending(); });
        lock.lock();
    }
    pending_.clear();
    if (active_) {
        active_ = false;
        hooks_.abandoned();
    }
}

void ThreadSerialQueue::run_pending() {
    std::unique_lock lock(mutex_);
    // Checked between tasks, so the destructor waits at most for the task already running.
    while (!pending_.empty() && !stopping_) {
        Task task = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        task();
        // Releasing the task before relocking lets whatever it captured post with async while
        // being destroyed, without the lock held.
        task = nullptr; // what it holds goes without our lock
        lock.lock();
    }
    // Cleared only after the queue is empty, so the next async calls activated again.
    active_ = false;
}

} // namespace qn::platform
