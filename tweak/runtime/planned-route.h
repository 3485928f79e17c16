#pragma once

#include "tweak/model/overlay.h"
#include "tweak/model/solution.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>

namespace qn {

// A route the loop hands to the replay, with what it was planned for.
struct PlannedRoute {
    // The loop's results are numbered from 1 as they are handed over; 0 for
    // a route that is no result (a fixed route, the simulator's).
    std::uint64_t number = 0;
    Solution route;
    // The board it was planned on, and the process whose screen showed that
    // board: the route is played on that process only. 0 for none.
    Overlay board;
    int pid = 0;
    // The person confirmed it before it was handed over.
    bool confirmed = false;
};

// What the loop tells those who follow its results, on the main queue.
struct RouteSignals {
    using Signal = boost::signals2::signal<void(const PlannedRoute&)>;

    // A result is shown for the person to confirm.
    Signal to_confirm;
    // A result is handed to the replay: at once, or once it was confirmed.
    Signal planned;
    // A route handed to the replay is not played after all: its game is no
    // longer in front, a screen is up, or another replay is under way.
    Signal withdrawn;
};

} // namespace qn
