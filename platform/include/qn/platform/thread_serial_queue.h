#pragma once

#include "qn/platform/serial_queue.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qn::platform {

// A serial queue drained by a thread of its own. The hooks let a clock
// follow its work: `added` runs under the queue's lock as a task is added,
// `run` runs a task on the queue's thread, `dropped` runs once for each
// task the destructor drops unstarted.
class ThreadSerialQueue final : public SerialQueue {
public:
    struct Hooks {
        std::function<void()> added = [] {};
        std::function<void(Task&)> run = [](Task& task) { task(); };
        std::function<void()> dropped = [] {};
    };

    ThreadSerialQueue();
    explicit ThreadSerialQueue(Hooks hooks);
    ~ThreadSerialQueue() override;
    void async(Task task) override;

private:
    void drain();

    const Hooks hooks_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> pending_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace qn::platform
