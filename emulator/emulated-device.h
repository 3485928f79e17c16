#pragma once

#include "emulator/device-shell.h"
#include "emulator/sample-ads.h"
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

// The HID event system: dispatched digitizer events touch the screen, and
// callbacks hear the device's touches and buttons.
class Touchscreen final : public platform::hid::EventSystem {
public:
    explicit Touchscreen(DeviceShell& shell) : shell_(shell) {}
    bool can_set_sender_id() override { return true; }
    bool dispatch(const platform::hid::DigitizerEvent& event) override {
        shell_.touch(event);
        return true;
    }
    std::unique_ptr<platform::Subscription> register_event_callback(platform::hid::EventCallback callback) override {
        return shell_.register_event_callback(std::move(callback));
    }

private:
    DeviceShell& shell_;
};

// The emulated device, installed for as long as it lives as the platform's
// device, process signals, HID event system, and, as the home screen's
// process (which the system runs in) reaches them, its window server,
// dynamic loader, notification centres, pasteboard and advertising networks. Build it
// after the clock and the device root it should use are in place.
struct EmulatedDevice {
    explicit EmulatedDevice(DeviceConfig config = {})
        : shell(config), admob(config.admob_fill, config.seed), vpon(config.vpon_fill, config.seed + 1) {}

    DeviceShell shell;
    AppSignals signals{shell};
    Touchscreen touchscreen{shell};
    HomeScreenLoader loader{shell.gesture_dispatch()};
    SampleAdmobNetwork admob;
    SampleVponNetwork vpon;
    platform::ScopedServices installed{
        platform::Services{.device = &shell,
                           .processes = &signals,
                           .hid_event_system = &touchscreen,
                           .window_server = &shell.window_server(DeviceShell::kHomeScreenPid),
                           .dynamic_loader = &loader,
                           .notification_centers = &shell.notification_centers(DeviceShell::kHomeScreenPid),
                           .pasteboard = &shell.pasteboard(),
                           .admob = &admob,
                           .vpon = &vpon}};
};

} // namespace qn::emulator
