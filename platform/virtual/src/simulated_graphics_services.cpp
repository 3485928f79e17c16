/*
 * Returns whichever optional answers the last set() stored, each read under the mutex.
 */
#include "qn/platform/virtual/simulated_graphics_services.h"

namespace qn::platform::simulated {

// Replaces all three answers at once, so a field left empty in `state` makes its query report that
// the function is absent.
void SimulatedGraphicsServices::set(const State& state) {
    std::lock_guard lock(mutex_);
    state_ = state;
}

std::optional<graphics::Size> SimulatedGraphicsServices::main_screen_size() {
    std::lock_guard lock(mutex_);
    return state_.main_screen_size;
}

std::optional<float> SimulatedGraphicsServices::main_screen_scale_factor() {
    std::lock_guard lock(mutex_);
    return state_.main_screen_scale_factor;
}

std::optional<int> SimulatedGraphicsServices::main_screen_orientation() {
    std::lock_guard lock(mutex_);
    return state_.main_screen_orientation;
}

} // namespace qn::platform::simulated
