#include "qn/platform/virtual/virtual_serial_queue.h"

#include "qn/platform/thread_serial_queue.h"

namespace qn::platform::simulated {

std::unique_ptr<SerialQueue> VirtualSerialQueues::create(const std::string&) {
    VirtualTime& time = time_;
    return std::make_unique<ThreadSerialQueue>(ThreadSerialQueue::Hooks{
        // Counted as work arrives, before the queue's thread can take it up;
        // while a task sleeps, the tasks behind it wait without holding time.
        .activated = [&time] { time.count_busy(); },
        .drain =
            [&time](const std::function<void()>& run) {
                VirtualTime::BusyScope busy(time, VirtualTime::BusyScope::Adopt{});
                run();
            },
        .abandoned = [&time] { time.release_busy(); },
    });
}

} // namespace qn::platform::simulated
