#pragma once

#include "qn/jailbreak/simulate-touch.h"
#include "qn/struct/basic-types.h"

#include <cstdint>
#include <deque>

namespace qn {

// One queued touch of a replay.
struct TouchEvent {
    // The finger-down injection's result once the finger went down, else -1.
    std::int32_t touch_id = -1;
    Point point;
    // Seconds from injecting this event to the next step.
    float delay = 0;
};

// The replay in progress: the queued touches, stepped through one per
// main-queue step. Lives until the process ends.
class TouchProcess {
public:
    static TouchProcess& get();

    // Stops and empties the replay; `first` and `last` stay.
    void reset();
    // Puts the finger down at `point` and starts stepping.
    void run(const Point& point);
    // One replay step (main queue).
    void frame_move();
    // Lifts the finger at the event's point after its delay.
    void delay_ended(const TouchEvent& event);
    // Ends a replay whose lift is not yet scheduled now: the finger lifts
    // where it is and the end signal comes (main queue).
    void end_now();
    // The point of the last queued event, (0, 0) when none is queued.
    Point lastpos() const;
    bool simulate(int unused, jailbreak::SimulateTouch::event_t type, const Point& point);

    std::int32_t touch_id = -1;
    // The app in front when the finger went down: the replay touches it only.
    std::int32_t pid = 0;
    bool running = false;
    // Events replayed since the last reset.
    std::uint32_t done = 0;
    // The value of `done` at which the begin signal fires.
    std::uint32_t first = 0;
    std::deque<TouchEvent> queue;
    // Where the finger is.
    TouchEvent last;

    TouchProcess(const TouchProcess&) = delete;
    TouchProcess& operator=(const TouchProcess&) = delete;

private:
    TouchProcess() = default;
};

} // namespace qn
