#pragma once

#include "qn/platform/subscription.h"

#include <boost/signals2/signal.hpp>

#include <memory>

namespace qn {

namespace platform::hid {
class Event;
}

// Hears the device's hardware events (the home and volume keys, a touch of
// three fingers) and turns each into a signal, on the main thread.
class SystemListener {
public:
    using Signal = boost::signals2::signal<void()>;

    // The process's listener, made on first call.
    static SystemListener& instance();
    // Listens to the HID event system installed now (from system version 7).
    SystemListener();
    ~SystemListener();
    SystemListener(const SystemListener&) = delete;
    SystemListener& operator=(const SystemListener&) = delete;

    // One HID event, as the event system hands it over.
    void handle(const platform::hid::Event& event);

    Signal home_button_signal;
    Signal tripple_finger_signal;
    Signal volume_up_signal;
    Signal volume_down_signal;

private:
    std::unique_ptr<platform::Subscription> subscription_;
};

} // namespace qn
