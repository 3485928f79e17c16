#pragma once

#include "qn/platform/serial_queue.h"

namespace qn::platform::linux_host {

// Each queue is drained by a thread of its own.
class HostSerialQueues final : public SerialQueues {
public:
    std::unique_ptr<SerialQueue> create(const std::string& label) override;
};

} // namespace qn::platform::linux_host
