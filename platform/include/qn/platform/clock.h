#pragma once

#include <cstdint>

namespace qn::platform {

// Ratio that turns clock ticks into nanoseconds.
struct Timebase {
    std::uint32_t numer = 1;
    std::uint32_t denom = 1;
};

// Wall-clock time of day, as seconds since the epoch plus microseconds.
struct WallTime {
    std::int64_t seconds = 0;
    std::int32_t microseconds = 0;
};

// Every clock read and every sleep of the system goes through this, so the
// whole system can run on virtual time in tests.
class Clock {
public:
    virtual ~Clock() = default;

    virtual std::uint64_t ticks() = 0;
    virtual Timebase timebase() = 0;
    virtual WallTime wall_time() = 0;
    // Blocks the calling thread; the caller has already rejected zero,
    // negative and not-a-number durations.
    virtual void sleep_for_microseconds(std::uint64_t microseconds) = 0;
};

} // namespace qn::platform
