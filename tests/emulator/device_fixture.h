#pragma once

#include "emulator/emulated-device.h"
#include "qn/platform/hid_events.h"
#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace qn::emulator::testing {

// Virtual time, a fresh device root and an emulated device on top.
class DeviceTest : public ::testing::Test {
protected:
    void start(DeviceConfig config = {}) { device.emplace(std::move(config)); }
    DeviceShell& shell() { return device->shell; }

    platform::simulated::Environment environment;
    platform::simulated::TemporaryDeviceRoot root;
    std::optional<EmulatedDevice> device;
};

enum class Phase { began, moved, ended };

// A one-finger digitizer event at a screen point, dispatched as the
// system's touch injection sends it.
inline void touch(Phase phase, const Point& point) {
    const platform::Screen screen = platform::device().screen();
    platform::hid::DigitizerEvent event;
    platform::hid::FingerEvent finger;
    finger.x = event.x = point.x / screen.width;
    finger.y = event.y = point.y / screen.height;
    const std::uint32_t range_touch = platform::hid::kMaskRange | platform::hid::kMaskTouch;
    finger.event_mask = phase == Phase::moved ? platform::hid::kMaskPosition : range_touch;
    finger.range = finger.touch = phase != Phase::ended;
    event.fingers.push_back(finger);
    platform::hid_event_system().dispatch(event);
}

} // namespace qn::emulator::testing
