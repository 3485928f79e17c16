#pragma once

#include "emulator/qn-device/device-session.h"
#include "qn/platform/virtual/virtual_time.h"

#include <functional>

namespace qn::emulator {

// Lets the device run until `done` holds, or `seconds` have passed;
// whether it holds. `done` is asked on the main queue after each of its
// tasks on the virtual clock, every 20 ms in real time.
using RunUntil = std::function<bool(const std::function<bool()>& done, double seconds)>;

// On `time`, or in real time when it is null.
RunUntil running_until(platform::simulated::VirtualTime* time);

// What the person asked of the run: `asked` whether it is to end (any
// thread; it may say so), `insisted` whether they asked again and will
// not wait for the end.
struct EndAsked {
    std::function<bool()> asked;
    std::function<bool()> insisted;
};

// Runs the session until it is over; once the end is asked, the loop is
// ended for good and the session waits only for it to drain.
void run_to_end(const RunUntil& run_until, DeviceSession& session, const EndAsked& end);
// Ends the loop and drains what it has queued or posted, on the clock in
// use: nothing of it may run on once the program ends, and no job of it
// may be left asleep on the clock. Whether it drained; an end asked again
// gives up the wait.
bool drain_loop(const RunUntil& run_until, DeviceSession& session, const EndAsked& end);

} // namespace qn::emulator
