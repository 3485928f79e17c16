#pragma once

#include "emulator/emulated-device.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tests/runtime/overlay_watch.h"
#include "tweak/interface/preferences.h"
#include "tweak/runtime/ui-handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace qn::test {

// A fresh emulated device with a game in front, for tests of the
// interface; what a test leaves up is put away after it.
class InterfaceTest : public ::testing::Test {
protected:
    using Dictionary = QNPreferences::Dictionary;
    using Watch = qn::testing::OverlayWatch;

    // The controller and the loop keep the queues they were first built on:
    // one clock for all tests.
    static platform::simulated::Environment& world() {
        static platform::simulated::Environment environment;
        return environment;
    }

    static void SetUpTestSuite() { world(); }

    void TearDown() override { Watch::put_interface_away(world().time); }

    // The game in front of a new device, the preference file written;
    // `prepare_root`, when set, first changes the fresh device root.
    void start_device(emulator::DeviceConfig config, GameType game, Dictionary preferences) {
        root.emplace();
        if (prepare_root) prepare_root();
        device.emplace(config);
        ASSERT_TRUE(shell().launch(game));
        app_preference().setContent(std::move(preferences));
        app_preference().reset(false);
    }

    bool on_screen(const std::string& title) { return shell().windows().locate_title(title).has_value(); }

    static UIHandler& handler() { return UIHandler::instance(); }
    emulator::DeviceShell& shell() { return device->shell; }

    std::function<void()> prepare_root;
    std::optional<platform::simulated::TemporaryDeviceRoot> root;
    std::optional<emulator::EmulatedDevice> device;
    Watch watch;
};

} // namespace qn::test
