/*
 * Builds digitizer events from screen points. Each point becomes a finger whose position is
 * divided by the screen size, and the event's mask and its range and touch flags follow the phase.
 * The one-finger form wraps its point in a list.
 */
#include "emulator/finger-events.h"

namespace qn::emulator {

platform::hid::DigitizerEvent finger_event(FingerPhase phase, const Point& point, const platform::Screen& screen) {
    return fingers_event(phase, {point}, screen);
}

platform::hid::DigitizerEvent fingers_event(FingerPhase phase, const std::vector<Point>& points, const platform::Screen& screen) {
    platform::hid::DigitizerEvent event;
    const std::uint32_t range_touch = platform::hid::kMaskRange | platform::hid::kMaskTouch;
    // A move carries only position; down and up carry range and touch, and cancel adds the cancel
    // bit.
    event.event_mask = phase == FingerPhase::move     ? platform::hid::kMaskPosition
                       : phase == FingerPhase::cancel ? range_touch | platform::hid::kMaskCancel
                                                      : range_touch;
    // Range and touch are true only for down and move, so up and cancel report the finger gone.
    event.range = event.touch = phase == FingerPhase::down || phase == FingerPhase::move;
    event.transducer_type = platform::hid::kTransducerFinger;
    for (std::size_t i = 0; i < points.size(); ++i) {
        platform::hid::FingerEvent finger;
        // A finger's index and identity are its place in the list, so a gesture's events must list
        // the points in the same order.
        finger.index = finger.identity = static_cast<std::uint32_t>(i);
        // A point at x 160 on a screen 320 wide gives 0.5.
        finger.x = points[i].x / screen.width;
        finger.y = points[i].y / screen.height;
        finger.event_mask = event.event_mask;
        finger.range = finger.touch = event.touch;
        event.fingers.push_back(finger);
    }
    // The event's own position is the first finger's; with no points it keeps its default.
    if (!points.empty()) {
        event.x = event.fingers.front().x;
        event.y = event.fingers.front().y;
    }
    return event;
}

} // namespace qn::emulator
