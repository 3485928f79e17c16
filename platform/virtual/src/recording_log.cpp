/*
 * Stores each written line under a mutex. lines() returns a copy, so readers get a snapshot that
 * later writes do not change.
 */
#include "qn/platform/virtual/recording_log.h"

namespace qn::platform::simulated {

void RecordingLog::write(std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
}

std::vector<std::string> RecordingLog::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void RecordingLog::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace qn::platform::simulated
