#pragma once

#include "qn/platform/graphics.h"

#include <optional>

namespace qn::platform {

// The main screen as the system's graphics services describe it. A system
// may lack any of these functions: its answer is then empty.
class GraphicsServices {
public:
    virtual ~GraphicsServices() = default;

    // Pixels, portrait.
    virtual std::optional<graphics::Size> main_screen_size() = 0;
    virtual std::optional<float> main_screen_scale_factor() = 0;
    // 0 while the screen keeps its own upright orientation.
    virtual std::optional<int> main_screen_orientation() = 0;
};

} // namespace qn::platform
