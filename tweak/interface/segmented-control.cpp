/*
 * Makes a second tap on the selected segment clear the selection. Each override checks in only one
 * touch phase: the beginning before iOS 7, the end from iOS 7 on. In the other phase it passes
 * straight to the platform.
 */
#include "tweak/interface/segmented-control.h"

#include "qn/core/device.h"

namespace ui = qn::platform::ui;

// Compares three readings: the selection before, the segment under the touch, and the selection
// after the platform's handler. It clears only when all three agree, so a tap that has just
// selected a new segment keeps it.
template <typename Handle>
void QNSegmentedControl::clearIfRetapped(const ui::Touch* touch, Handle handle) {
    const int before = selected_index();
    // Read before the platform lets go of the touch.
    const int touched = touch ? segment_at(touch->location_in(this)) : kNoSegment;
    handle();
    // Only a touch on the selected segment clears it, not one lifted elsewhere.
    if (before != kNoSegment && touched == before && selected_index() == before) set_selected_index(kNoSegment);
}

void QNSegmentedControl::touches_began(const ui::TouchList& touches, const ui::Event& event) {
    // front() needs at least one touch, and while the control is already tracking, the platform
    // handler runs alone.
    if (qn::core::Device::is_os_7_or_later() || tracking() || touches.empty()) {
        SegmentedControl::touches_began(touches, event);
        return;
    }
    clearIfRetapped(touches.front(), [&] { SegmentedControl::touches_began(touches, event); });
}

void QNSegmentedControl::touches_ended(const ui::TouchList& touches, const ui::Event& event) {
    if (!qn::core::Device::is_os_7_or_later()) {
        SegmentedControl::touches_ended(touches, event);
        return;
    }
    // When tracked_in finds no touch, the touched segment is kNoSegment and nothing is cleared.
    clearIfRetapped(tracked_in(touches), [&] { SegmentedControl::touches_ended(touches, event); });
}
