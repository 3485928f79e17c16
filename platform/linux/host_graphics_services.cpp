/*
 * Answers the graphics services' screen queries from the installed device's screen, and answers
 * nothing when the device throws.
 */
#include "host_graphics_services.h"

#include "qn/platform/device.h"
#include "qn/platform/exception.h"
#include "qn/platform/services.h"

namespace qn::platform::linux_host {
namespace {

// A device that cannot describe its screen leaves the function unanswered.
std::optional<Screen> installed_screen() {
    try {
        return device().screen();
    } catch (const Exception&) {
        // Only the platform Exception is caught; any other exception still propagates to the
        // caller.
        return std::nullopt;
    }
}

} // namespace

std::optional<graphics::Size> HostGraphicsServices::main_screen_size() {
    const auto screen = installed_screen();
    if (!screen) return std::nullopt;
    // Points times scale: a 320×480 screen at scale 2 reports 640×960 pixels.
    return graphics::Size{screen->width * screen->scale, screen->height * screen->scale};
}

std::optional<float> HostGraphicsServices::main_screen_scale_factor() {
    const auto screen = installed_screen();
    if (!screen) return std::nullopt;
    return static_cast<float>(screen->scale);
}

} // namespace qn::platform::linux_host
