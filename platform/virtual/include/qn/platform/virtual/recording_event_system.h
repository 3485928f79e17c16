#pragma once

#include "qn/platform/hid_events.h"

#include <mutex>
#include <vector>

namespace qn::platform::simulated {

// An HID event system that keeps the events dispatched to it.
class RecordingEventSystem final : public hid::EventSystem {
public:
    bool can_set_sender_id() override;
    bool dispatch(const hid::DigitizerEvent& event) override;
    // Nothing is ever heard here.
    std::unique_ptr<Subscription> register_event_callback(hid::EventCallback) override {
        return std::make_unique<Subscription>();
    }

    void set_sender_id_supported(bool supported);
    std::vector<hid::DigitizerEvent> events() const;
    void clear();

private:
    mutable std::mutex mutex_;
    bool sender_id_supported_ = true;
    std::vector<hid::DigitizerEvent> events_;
};

} // namespace qn::platform::simulated
