#pragma once

#include "qn/platform/serial_queue.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qn::platform {

// A serial queue drained by a thread of its own.
//
// The queue is active from the moment a task is added to it while idle
// until its thread finds it empty again. The hooks let a clock follow
// that: `activated` runs under the queue's lock as it turns active;
// `drain` runs on the queue's thread and must call its argument, which
// runs tasks until the queue is empty; `abandoned` runs once when the
// queue ends active without its thread having taken the work up.
class ThreadSerialQueue final : public SerialQueue {
public:
    struct Hooks {
        std::function<void()> activated = [] {};
        std::function<void(const std::function<void()>&)> drain = [](const std::function<void()>& run) { run(); };
        std::function<void()> abandoned = [] {};
    };

    ThreadSerialQueue();
    explicit ThreadSerialQueue(Hooks hooks);
    ~ThreadSerialQueue() override;
    void async(Task task) override;

private:
    void serve();
    void run_pending();

    const Hooks hooks_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> pending_;
    bool active_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace qn::platform
