#pragma once

#include "qn/platform/serial_queue.h"
#include "qn/platform/virtual/virtual_time.h"

namespace qn::platform::simulated {

// Serial queues whose threads run on virtual time: a queue counts as busy
// from the moment a task is added until it is empty again, so time cannot
// move past work that is queued but not yet started. A task that sleeps
// lets time move, as the tasks behind it cannot run before it returns.
class VirtualSerialQueues final : public SerialQueues {
public:
    explicit VirtualSerialQueues(VirtualTime& time) : time_(time) {}
    std::unique_ptr<SerialQueue> create(const std::string& label) override;

private:
    VirtualTime& time_;
};

} // namespace qn::platform::simulated
