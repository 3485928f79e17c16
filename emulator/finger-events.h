#pragma once

#include "qn/platform/device.h"
#include "qn/platform/hid_events.h"
#include "qn/struct/basic-types.h"

#include <vector>

namespace qn::emulator {

// `cancel` lifts the finger as a touch that ends without acting.
enum class FingerPhase { down, move, up, cancel };

// A one-finger digitizer event at a screen point, as a finger on the glass
// (or the system's touch injection) makes it.
platform::hid::DigitizerEvent finger_event(FingerPhase phase, const Point& point, const platform::Screen& screen);
// The same with a finger at each point, all moving together.
platform::hid::DigitizerEvent fingers_event(FingerPhase phase, const std::vector<Point>& points, const platform::Screen& screen);

} // namespace qn::emulator
