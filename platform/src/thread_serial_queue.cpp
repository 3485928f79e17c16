#include "qn/platform/thread_serial_queue.h"

namespace qn::platform {

ThreadSerialQueue::ThreadSerialQueue() : ThreadSerialQueue(Hooks{}) {}

ThreadSerialQueue::ThreadSerialQueue(Hooks hooks) : hooks_(std::move(hooks)), thread_([this] { drain(); }) {}

ThreadSerialQueue::~ThreadSerialQueue() {
    std::deque<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(pending_);
    }
    wake_.notify_all();
    thread_.join();
    for (std::size_t i = 0; i < dropped.size(); ++i) hooks_.dropped();
}

void ThreadSerialQueue::async(Task task) {
    {
        std::lock_guard lock(mutex_);
        hooks_.added();
        pending_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void ThreadSerialQueue::drain() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        if (stopping_) return;
        Task task = std::move(pending_.front());
        pending_.pop_front();
        lock.unlock();
        hooks_.run(task);
        lock.lock();
    }
}

} // namespace qn::platform
