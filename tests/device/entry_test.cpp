#include "emulator/emulated-device.h"
#include "emulator/qn-device/script.h"
#include "qn/fundamental/debug.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/qnvarnholt.h"

#include <gtest/gtest.h>

namespace {

using namespace qn;
using namespace qn::emulator;

// The library loaded into a game's process rather than the home screen.
// A suite of its own: nothing else in this process may build the controller.
TEST(EntryInAGame, CreatesNoControllerNoListenerAndNoObserver) {
    platform::simulated::Environment environment;
    platform::simulated::TemporaryDeviceRoot root;
    EmulatedDevice device;
    const InstalledApp& game = device.shell.apps().front();
    const std::string bundle = game.data_container + "/Game.app";
    install_bundle(bundle, game.bundle_identifier);
    device.shell.state().change([&](auto& state) { state.main_bundle_path = bundle; });
    fundamental::Debug::instance().set_enable(true);

    environment.time.advance(0);
    QNVarnholt::load();
    EXPECT_FALSE(device.shell.gesture_dispatch()->has_listener(QNVarnholt::kListenerName));
    EXPECT_TRUE(fundamental::Debug::instance().enabled()) << "the controller switches logging off when it is built";
}

} // namespace
