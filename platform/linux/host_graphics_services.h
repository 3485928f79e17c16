#pragma once

#include "qn/platform/graphics_services.h"

namespace qn::platform::linux_host {

// The installed device's screen, reported the way the graphics services
// report it: size in pixels, the panel never rotated.
class HostGraphicsServices final : public GraphicsServices {
public:
    std::optional<graphics::Size> main_screen_size() override;
    std::optional<float> main_screen_scale_factor() override;
    std::optional<int> main_screen_orientation() override { return 0; }
};

} // namespace qn::platform::linux_host
