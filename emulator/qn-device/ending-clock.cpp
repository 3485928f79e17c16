/*
 * Passes every call to a real clock, except that a sleep on the main queue's thread returns early
 * once the end is asked; other threads sleep whole.
 */
#include "emulator/qn-device/ending-clock.h"

#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"

#include <algorithm>
#include <utility>

namespace qn::emulator {

EndingClock::EndingClock(platform::Clock& real, std::function<bool()> end_asked)
    : real_(real), end_asked_(std::move(end_asked)) {}

void EndingClock::sleep_for_microseconds(std::uint64_t microseconds) {
    if (!platform::main_queue().is_main_thread()) {
        real_.sleep_for_microseconds(microseconds);
        return;
    }
    // The end is looked for this often: well within what a person waits.
    constexpr std::uint64_t kLookMicroseconds = 10'000;
    // Sleeps in slices of at most 10 ms and asks before each, so 25 ms goes as 10, 10, 5, and the
    // rest is dropped once the end is asked.
    for (std::uint64_t left = microseconds; left > 0 && !end_asked();) {
        const std::uint64_t slice = std::min(left, kLookMicroseconds);
        real_.sleep_for_microseconds(slice);
        left -= slice;
    }
}

} // namespace qn::emulator
