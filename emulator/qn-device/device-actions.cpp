/*
 * Acts on the emulated device as a person would. Finger phases become HID events dispatched
 * through the platform's event system, and time between them passes only through the caller's pass
 * function. Screenshots and title lookups run on the main queue with run_and_wait, so they see the
 * windows as drawn. Taps, drags and button presses are built from the finger and button
 * primitives, using fixed hold and step times.
 */
#include "emulator/qn-device/device-actions.h"

#include "emulator/render/screenshot-render.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"
#include "qn/platform/ui/window.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace qn::emulator {

cv::Mat screen_as_shown(DeviceShell& shell) {
    cv::Mat shown;
    // On the main queue, so the windows' latest changes are drawn.
    platform::main_queue().run_and_wait([&] { shown = shell.screenshot(); });
    return shown;
}

DeviceActions::DeviceActions(DeviceShell& shell, std::function<void(double)> pass, std::function<bool()> stopped)
    : shell_(shell), pass_(std::move(pass)), stopped_(std::move(stopped)) {}

void DeviceActions::finger(FingerPhase phase, const Point& point) {
    platform::hid_event_system().dispatch(finger_event(phase, point, shell_.screen()));
}

void DeviceActions::tap(const Point& point) {
    finger(FingerPhase::down, point);
    pass(kTapSeconds);
    // stopped_ is checked only after the hold, so a stop during it lifts the finger as a cancel
    // rather than a tap.
    finger(stopped_ && stopped_() ? FingerPhase::cancel : FingerPhase::up, point);
}

void DeviceActions::drag(const std::vector<Point>& path, double seconds) {
    if (path.empty()) return;
    // Each leg between turning points takes an equal share of the time.
    const double leg_seconds = path.size() > 1 ? seconds / static_cast<double>(path.size() - 1) : seconds;
    // For example, 0.5 s over 3 points gives 0.25 s legs and ceil(0.25 × 60) = 15 steps; a
    // zero-second drag still takes one step per leg.
    const int steps = std::max(1, static_cast<int>(std::ceil(leg_seconds / kDragStepSeconds)));
    finger(FingerPhase::down, path.front());
    for (std::size_t leg = 1; leg < path.size(); ++leg) {
        const Point& a = path[leg - 1];
        const Point& b = path[leg];
        for (int step = 1; step <= steps; ++step) {
            pass(leg_seconds / steps);
            // Time passes before each move, and the last step has f = 1, so each leg ends exactly
            // on b.
            const double f = static_cast<double>(step) / steps;
            finger(FingerPhase::move, Point(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f));
        }
    }
    finger(FingerPhase::up, path.back());
}

std::optional<DeviceActions::TitleSeen> DeviceActions::find_title(const std::string& title) {
    std::optional<TitleSeen> seen;
    // As drawn now, as a person sees it.
    platform::main_queue().run_and_wait([&] {
        // Draws every window first, so locate_title sees the current state.
        platform::ui::Window::display_all();
        const auto centre = shell_.windows().locate_title(title);
        if (centre) seen = TitleSeen{Point(centre->x, centre->y), shell_.windows().reaches_title(*centre, title)};
    });
    return seen;
}

DeviceActions::TitleTap DeviceActions::tap_title(const std::string& title) {
    const std::optional<TitleSeen> seen = find_title(title);
    if (!seen) return TitleTap::not_shown;
    tap(seen->centre);
    // The tap lands even when something covers the title; the result only reports whether it
    // reached it.
    return seen->reachable ? TitleTap::reached : TitleTap::not_reached;
}

bool DeviceActions::wait_for_title(const std::string& title, double seconds) {
    // Looks before waiting, so a title already shown costs no time, and the last wait is cut short
    // so the total never passes seconds. For 0.12 s it waits 0.05, 0.05 and 0.02 s, then looks a
    // final time.
    for (double waited = 0;; waited += kLookSeconds) {
        if (find_title(title)) return true;
        if (waited >= seconds) return false;
        pass(std::min(kLookSeconds, seconds - waited));
    }
}

void DeviceActions::press(HardwareButton button) {
    shell_.button(button, true);
    pass(kTapSeconds);
    shell_.button(button, false);
}

void DeviceActions::three_finger_tap(const Point& point) {
    // All three fingers go down in one event and lift in one event.
    const std::vector<Point> points = {Point(point.x - kFingerSpacing, point.y), point,
                                       Point(point.x + kFingerSpacing, point.y)};
    platform::hid_event_system().dispatch(fingers_event(FingerPhase::down, points, shell_.screen()));
    pass(kTapSeconds);
    platform::hid_event_system().dispatch(fingers_event(FingerPhase::up, points, shell_.screen()));
}

bool DeviceActions::gesture(bool given_up) {
    GestureDispatch* gestures = shell_.gesture_dispatch();
    // Returns before touching the main queue when there is no gesture-dispatch library.
    if (!gestures) return false;
    platform::main_queue().run_and_wait([&] {
        if (given_up) {
            gestures->abort();
        } else {
            gestures->receive();
        }
    });
    return true;
}

bool DeviceActions::write_frame(const std::filesystem::path& path, std::string& error) {
    // Saves the frame taken on the main queue, so the windows' latest changes are in it.
    return save_png(path, screen_as_shown(shell_), error);
}

} // namespace qn::emulator
