#pragma once

#include "qn/platform/main_queue.h"

#include <memory>
#include <string>

namespace qn::platform {

// Runs tasks one at a time, in the order they were added, off the main
// thread. Tasks must not throw. Tasks not yet started when the queue is
// destroyed are dropped; the running one is waited for.
class SerialQueue {
public:
    virtual ~SerialQueue() = default;
    virtual void async(Task task) = 0;
};

class SerialQueues {
public:
    virtual ~SerialQueues() = default;
    virtual std::unique_ptr<SerialQueue> create(const std::string& label) = 0;
};

} // namespace qn::platform
