#include "tweak/model/settings.h"

#include "qn/core/device.h"
#include "qn/platform/device.h"
#include "qn/platform/services.h"

namespace qn {

void AppSettings::init() {
    const platform::Screen screen = platform::device().screen();
    const int h = static_cast<int>(screen.height);
    // The native size is known from 8.0 on; it tells the zoomed 667-point
    // screen (shown at 568 points) from a true 568-point one.
    const int n = core::Device::is_os_8_or_later() ? static_cast<int>(screen.native_height) : 0;

    switch (h) {
    case 568: screen_class = n == 1334 ? 6 : 1; break;
    case 480: screen_class = screen.scale >= 2.0 ? 2 : 4; break;
    case 768:
    case 1024: screen_class = 3; break;
    case 667: screen_class = screen.scale >= 3.0 ? 8 : 5; break;
    case 414:
    case 736: screen_class = 7; break;
    default: break;
    }
}

} // namespace qn
