/*
 * Keeps every digitizer event dispatched to it, under one mutex shared by all members. events()
 * returns a copy, so callers read a snapshot while other threads keep dispatching.
 */
#include "qn/platform/virtual/recording_event_system.h"

namespace qn::platform::simulated {

// Answers whatever set_sender_id_supported last stored, and true until then.
bool RecordingEventSystem::can_set_sender_id() {
    std::lock_guard lock(mutex_);
    return sender_id_supported_;
}

bool RecordingEventSystem::dispatch(const hid::DigitizerEvent& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
    // Dispatch always reports success, whatever the event holds.
    return true;
}

void RecordingEventSystem::set_sender_id_supported(bool supported) {
    std::lock_guard lock(mutex_);
    sender_id_supported_ = supported;
}

std::vector<hid::DigitizerEvent> RecordingEventSystem::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void RecordingEventSystem::clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
}

} // namespace qn::platform::simulated
