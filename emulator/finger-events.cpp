#include "emulator/finger-events.h"

namespace qn::emulator {

platform::hid::DigitizerEvent finger_event(FingerPhase phase, const Point& point, const platform::Screen& screen) {
    platform::hid::DigitizerEvent event;
    platform::hid::FingerEvent finger;
    finger.x = event.x = point.x / screen.width;
    finger.y = event.y = point.y / screen.height;
    const std::uint32_t range_touch = platform::hid::kMaskRange | platform::hid::kMaskTouch;
    finger.event_mask = event.event_mask = phase == FingerPhase::move ? platform::hid::kMaskPosition : range_touch;
    finger.range = finger.touch = event.range = event.touch = phase != FingerPhase::up;
    event.transducer_type = platform::hid::kTransducerFinger;
    event.fingers.push_back(finger);
    return event;
}

} // namespace qn::emulator
