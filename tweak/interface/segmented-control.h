#pragma once

#include "qn/platform/ui/segmented_control.h"

// A segmented control whose selection a second tap on the selected segment
// clears (selected index -1). Clearing sends no value_changed of its own:
// owners read the selection when they need it.
class QNSegmentedControl : public qn::platform::ui::SegmentedControl {
public:
    using SegmentedControl::SegmentedControl;

    void touches_began(const qn::platform::ui::TouchList& touches, const qn::platform::ui::Event& event) override;
    void touches_ended(const qn::platform::ui::TouchList& touches, const qn::platform::ui::Event& event) override;

private:
    // The platform's handling of the phase in which the system's control
    // selects: the touch's end since iOS 7, its beginning before.
    template <typename Handle>
    void clearIfRetapped(const qn::platform::ui::Touch* touch, Handle handle);
};
