#include "qn/platform/virtual/virtual_serial_queue.h"

#include "qn/platform/thread_serial_queue.h"

namespace qn::platform::simulated {

std::unique_ptr<SerialQueue> VirtualSerialQueues::create(const std::string&) {
    VirtualTime& time = time_;
    return std::make_unique<ThreadSerialQueue>(ThreadSerialQueue::Hooks{
        // Counted as the task is added, before the queue's thread can take it.
        .added = [&time] { time.count_busy(); },
        .run =
            [&time](Task& task) {
                VirtualTime::BusyScope busy(time, VirtualTime::BusyScope::Adopt{});
                task();
                task = nullptr; // what it holds goes while still counted busy
            },
        .dropped = [&time] { time.release_busy(); },
    });
}

} // namespace qn::platform::simulated
