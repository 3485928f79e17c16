#pragma once

#include "qn/platform/graphics_services.h"

#include <mutex>

namespace qn::platform::simulated {

// Graphics services whose answers the test sets; an empty answer stands for
// a function the system lacks. All are empty at first.
class SimulatedGraphicsServices final : public GraphicsServices {
public:
    struct State {
        std::optional<graphics::Size> main_screen_size;
        std::optional<float> main_screen_scale_factor;
        std::optional<int> main_screen_orientation;
    };

    void set(const State& state);

    std::optional<graphics::Size> main_screen_size() override;
    std::optional<float> main_screen_scale_factor() override;
    std::optional<int> main_screen_orientation() override;

private:
    std::mutex mutex_;
    State state_;
};

} // namespace qn::platform::simulated
