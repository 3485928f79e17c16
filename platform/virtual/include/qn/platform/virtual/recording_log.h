#pragma once

#include "qn/platform/system_log.h"

#include <mutex>
#include <string>
#include <vector>

namespace qn::platform::simulated {

// A system log that keeps its lines for inspection.
class RecordingLog final : public SystemLog {
public:
    void write(std::string_view line) override;
    std::vector<std::string> lines() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace qn::platform::simulated
