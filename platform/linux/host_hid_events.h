#pragma once

#include "qn/platform/hid_events.h"

namespace qn::platform::linux_host {

// This machine has no HID event system to hand touches to or hear from.
class HostEventSystem final : public hid::EventSystem {
public:
    bool can_set_sender_id() override { return false; }
    bool dispatch(const hid::DigitizerEvent&) override { return false; }
    std::unique_ptr<Subscription> register_event_callback(hid::EventCallback) override {
        return std::make_unique<Subscription>();
    }
};

} // namespace qn::platform::linux_host
