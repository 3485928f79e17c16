#pragma once

#include "qn/platform/system_log.h"

namespace qn::platform::linux_host {

// The system log of a Linux program is its standard error, each line
// prefixed with the program name and process id as the device's log does.
class HostSystemLog final : public SystemLog {
public:
    void write(std::string_view line) override;
};

} // namespace qn::platform::linux_host
