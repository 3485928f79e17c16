#pragma once

#include "qn/platform/clock.h"

namespace qn::platform::linux_host {

// Monotonic ticks in nanoseconds and the real time of day.
class HostClock final : public Clock {
public:
    std::uint64_t ticks() override;
    Timebase timebase() override { return {1, 1}; }
    WallTime wall_time() override;
    void sleep_for_microseconds(std::uint64_t microseconds) override;
};

} // namespace qn::platform::linux_host
