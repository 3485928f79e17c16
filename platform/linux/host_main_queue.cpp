#include "host_main_queue.h"

#include <exception>
#include <future>

namespace qn::platform::linux_host {

HostMainQueue::HostMainQueue() : thread_([this] { drain(); }) {}

HostMainQueue::~HostMainQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

TaskId HostMainQueue::post_after(std::uint64_t delay_nanoseconds, Task task) {
    const auto due = std::chrono::steady_clock::now() + std::chrono::nanoseconds(delay_nanoseconds);
    TaskId id;
    {
        std::lock_guard lock(mutex_);
        id = next_id_++;
        pending_.emplace(Key{due, id}, std::move(task));
        due_by_id_.emplace(id, due);
    }
    wake_.notify_all();
    return id;
}

bool HostMainQueue::cancel(TaskId id) {
    std::lock_guard lock(mutex_);
    const auto found = due_by_id_.find(id);
    if (found == due_by_id_.end()) return false;
    pending_.erase(Key{found->second, id});
    due_by_id_.erase(found);
    return true;
}

void HostMainQueue::run_and_wait(const Task& task) {
    if (is_main_thread()) {
        task();
        return;
    }
    std::promise<void> done;
    post([&] {
        try {
            task();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    done.get_future().get();
}

bool HostMainQueue::is_main_thread() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void HostMainQueue::drain() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto first = pending_.begin();
        if (const TimePoint due = first->first.first; due > std::chrono::steady_clock::now()) {
            // By value: a cancel during the wait frees the entry.
            wake_.wait_until(lock, due);
            continue;
        }
        Task task = std::move(first->second);
        due_by_id_.erase(first->first.second);
        pending_.erase(first);
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace qn::platform::linux_host
