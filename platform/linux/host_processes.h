#pragma once

#include "qn/platform/process.h"

namespace qn::platform::linux_host {

// Signals through kill(2).
class HostProcesses final : public Processes {
public:
    void send(int pid, ProcessSignal signal) override;
};

} // namespace qn::platform::linux_host
