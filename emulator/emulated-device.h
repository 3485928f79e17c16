#pragma once

#include "emulator/device-shell.h"
#include "qn/platform/hid_events.h"
#include "qn/platform/process.h"
#include "qn/platform/services.h"

namespace qn::emulator {

// Process signals of the system, delivered to the device's apps.
class AppSignals final : public platform::Processes {
public:
    explicit AppSignals(DeviceShell& shell) : shell_(shell) {}
    void send(int pid, platform::ProcessSignal signal) override { shell_.signal(pid, signal); }

private:
    DeviceShell& shell_;
};

// The HID event system: dispatched digitizer events touch the screen.
class Touchscreen final : public platform::hid::EventSystem {
public:
    explicit Touchscreen(DeviceShell& shell) : shell_(shell) {}
    bool can_set_sender_id() override { return true; }
    bool dispatch(const platform::hid::DigitizerEvent& event) override {
        shell_.touch(event);
        return true;
    }

private:
    DeviceShell& shell_;
};

// The emulated device, installed as the platform's device, process signals,
// HID event system and window server (the home screen's, whose process the
// system runs in) for as long as it lives. Build it after the clock and the
// device root it should use are in place.
struct EmulatedDevice {
    explicit EmulatedDevice(DeviceConfig config = {}) : shell(std::move(config)) {}

    DeviceShell shell;
    AppSignals signals{shell};
    Touchscreen touchscreen{shell};
    platform::ScopedServices installed{platform::Services{.device = &shell,
                                                          .processes = &signals,
                                                          .hid_event_system = &touchscreen,
                                                          .window_server = &shell.window_server(DeviceShell::kHomeScreenPid)}};
};

} // namespace qn::emulator
