/*
 * Runs a device session against either the virtual clock or real time. running_until builds the
 * waiting step, and run_to_end and drain_loop give it the conditions that end the session and then
 * wait for it to finish or drain.
 */
#include "emulator/qn-device/run-end.h"

#include "qn/fundamental/utility.h"
#include "qn/platform/main_queue.h"

#include <algorithm>

namespace qn::emulator {

RunUntil running_until(platform::simulated::VirtualTime* time) {
    if (time) return [time](const std::function<bool()>& done, double seconds) { return time->run_until(done, seconds); };
    return [](const std::function<bool()>& done, double seconds) {
        const double end = fundamental::time::absolute_time() + seconds;
        for (;;) {
            bool held = false;
            // done is asked on the main queue, and this thread waits for its answer.
            platform::main_queue().run_and_wait([&] { held = done(); });
            if (held) return true;
            const double left = end - fundamental::time::absolute_time();
            if (left <= 0) return false;
            // Sleeps at most 20 ms and never past the end: with 5 ms left it sleeps 5 ms, then
            // finds none left and returns false.
            fundamental::system::sleep(std::min(left, 0.02));
        }
    };
}

void run_to_end(const RunUntil& run_until, DeviceSession& session, const EndAsked& end) {
    const auto over = [&] {
        if (end.asked()) session.end();
        return session.poll() || end.insisted();
    };
    // Each call gives up after kStuckSeconds and the loop calls again, so only a polled end or an
    // insisted end stops it.
    while (!run_until(over, DeviceSession::kStuckSeconds)) {}
}

bool drain_loop(const RunUntil& run_until, DeviceSession& session, const EndAsked& end) {
    constexpr double kDrainSeconds = 60;
    platform::main_queue().run_and_wait([&] { session.end(); });
    bool drained = false;
    run_until(
        [&] {
            end.asked();
            drained = session.drained();
            return drained || end.insisted();
        },
        kDrainSeconds);
    return drained;
}

} // namespace qn::emulator
