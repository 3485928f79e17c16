#pragma once

#include <cstdint>

namespace qn::jailbreak {

// One synthetic finger in the system's touch input, as if the user touched
// the screen: each call puts it down, moves it or lifts it.
class SimulateTouch {
public:
    enum event_t : std::int32_t {
        lifted = 0,
        touching = 1, // down, or moving while down
    };

    struct touch_event_t {
        touch_event_t(float x_, float y_, event_t type_) : type(type_), x(x_), y(y_) {}

        event_t type;
        // Screen points, portrait.
        float x;
        float y;
    };

    // The finger goes down at the first touching request, moves at each
    // further one and lifts at the next lifted one. Reports whether an
    // event went out: not for a lift without a finger down, nor when the
    // device has no event system to take it.
    static bool simulate(touch_event_t event);
};

} // namespace qn::jailbreak
