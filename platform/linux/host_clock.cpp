/*
 * Reads the host's steady and system clocks: ticks are steady-clock nanoseconds, matching the 1/1
 * timebase, and wall time is split into whole seconds and microseconds.
 */
#include "host_clock.h"

#include <chrono>
#include <thread>

namespace qn::platform::linux_host {

std::uint64_t HostClock::ticks() {
    const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since_boot).count());
}

WallTime HostClock::wall_time() {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // For example, 1'500'000 microseconds gives 1 second and 500000 microseconds.
    return {micros / 1'000'000, static_cast<std::int32_t>(micros % 1'000'000)};
}

void HostClock::sleep_for_microseconds(std::uint64_t microseconds) {
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

} // namespace qn::platform::linux_host
