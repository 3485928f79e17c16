#pragma once

#include "qn/platform/process.h"

#include <mutex>
#include <utility>
#include <vector>

namespace qn::platform::simulated {

// Keeps the signals instead of sending them.
class RecordingProcesses final : public Processes {
public:
    using Sent = std::pair<int, ProcessSignal>;

    void send(int pid, ProcessSignal signal) override;
    std::vector<Sent> sent() const;

private:
    mutable std::mutex mutex_;
    std::vector<Sent> sent_;
};

} // namespace qn::platform::simulated
