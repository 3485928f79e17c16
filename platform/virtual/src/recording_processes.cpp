/*
 * Records each signal with its pid under a mutex instead of delivering it. sent() returns a copy.
 */
#include "qn/platform/virtual/recording_processes.h"

namespace qn::platform::simulated {

void RecordingProcesses::send(int pid, ProcessSignal signal) {
    // Pids below 1 are dropped without being recorded.
    if (pid < 1) return;
    std::lock_guard lock(mutex_);
    sent_.emplace_back(pid, signal);
}

std::vector<RecordingProcesses::Sent> RecordingProcesses::sent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

} // namespace qn::platform::simulated
