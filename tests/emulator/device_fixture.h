#pragma once

#include "emulator/board-geometry.h"
#include "emulator/emulated-device.h"
#include "emulator/finger-events.h"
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

// TOS in front on a seeded device, with where its board lies.
class TosTest : public DeviceTest {
protected:
    void SetUp() override {
        start({.seed = 47});
        shell().launch(GameType::TOS);
        game = shell().front_game();
        geometry = *game->geometry();
    }

    std::shared_ptr<EmulatedGame> game;
    BoardGeometry geometry;
};

enum class Phase { began, moved, ended };

// A one-finger digitizer event at a screen point, dispatched as the
// system's touch injection sends it.
inline void touch(Phase phase, const Point& point) {
    const FingerPhase finger = phase == Phase::began ? FingerPhase::down : phase == Phase::moved ? FingerPhase::move : FingerPhase::up;
    platform::hid_event_system().dispatch(finger_event(finger, point, platform::device().screen()));
}

} // namespace qn::emulator::testing
