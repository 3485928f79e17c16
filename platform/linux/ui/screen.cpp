/*
 * Reports the device's main screen as a rect at the origin, and its scale factor, both read from
 * the device service on each call.
 */
#include "qn/platform/ui/screen.h"

#include "qn/platform/device.h"
#include "qn/platform/services.h"

namespace qn::platform::ui {

Rect main_screen_bounds() {
    const Screen screen = device().screen();
    return {0, 0, screen.width, screen.height};
}

double main_screen_scale() {
    return device().screen().scale;
}

} // namespace qn::platform::ui
