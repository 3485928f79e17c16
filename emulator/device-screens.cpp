#include "emulator/device-screens.h"

#include <array>

namespace qn::emulator {

std::optional<DeviceScreen> device_screen(std::uint8_t screen_class) {
    // Points, scale and panel height in pixels. Classes 6 and 8 are the
    // larger phones with their display zoomed.
    static const std::array<DeviceScreen, 8> kScreens{{
        {{320, 568, 2, 1136}, "iPhone6,1"},
        {{320, 480, 2, 960}, "iPhone4,1"},
        {{768, 1024, 2, 2048}, "iPad4,1"},
        {{320, 480, 1, 480}, "iPod4,1"},
        {{375, 667, 2, 1334}, "iPhone7,2"},
        {{320, 568, 2, 1334}, "iPhone7,2"},
        {{414, 736, 3, 1920}, "iPhone7,1"},
        {{375, 667, 3, 1920}, "iPhone7,1"},
    }};
    if (screen_class < 1 || screen_class > kScreens.size()) return std::nullopt;
    return kScreens[screen_class - 1];
}

} // namespace qn::emulator
