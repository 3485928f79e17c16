#pragma once

#include "qn/platform/hid_events.h"

namespace qn::platform::linux_host {

// This machine has no HID event system to hand touches to.
class HostEventSystem final : public hid::EventSystem {
public:
    bool can_set_sender_id() override { return false; }
    bool dispatch(const hid::DigitizerEvent&) override { return false; }
};

} // namespace qn::platform::linux_host
