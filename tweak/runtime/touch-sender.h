#pragma once

#include "qn/struct/basic-types.h"

#include <boost/signals2/signal.hpp>

#include <functional>
#include <vector>

namespace qn {

// Turns routes into timed touches for the replay and tells the main loop
// how the replay goes. Lives until the process ends.
class TouchSender {
public:
    using Signal = boost::signals2::signal<void(const Point&)>;
    // A uniform whole number from 0 to 99 per call.
    using RandomSource = std::function<int()>;

    static TouchSender& instance();

    // A tap. Taps and drags asked for during a replay are dropped; each
    // says whether it started.
    bool click(const Point& point);
    // A drag along the route (two points or more) in about `duration`
    // seconds, no step shorter than `min_step`.
    bool simulate(const std::vector<Point>& route, float duration, float min_step);
    // The rest of the running drag follows this route instead.
    void replace(const std::vector<Point>& route, float min_step);

    // The human-like mode's draws; empty restores the platform's rand.
    void set_random_source(RandomSource source);

    // Before the finger goes down; the first route point.
    Signal will_begin_simulate_signal;
    // The step after the second route point was replayed; the finger's point.
    Signal begin_simulate_signal;
    // While the last queued event is replayed; its point.
    Signal will_ended_simulate_signal;
    // Once the lift is scheduled, at the end or on abort.
    Signal ended_simulate_signal;

    TouchSender(const TouchSender&) = delete;
    TouchSender& operator=(const TouchSender&) = delete;

private:
    TouchSender();
    // Queues the route's events behind those already queued. A drag marks
    // where the begin signal fires; a replacement does not.
    void queue_route(const std::vector<Point>& route, float duration, float min_step, bool drag);
    int random();

    RandomSource random_;
};

} // namespace qn
