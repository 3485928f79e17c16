#include "emulator/emulated-device.h"
#include "emulator/loaded-library.h"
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
    ASSERT_TRUE(device.shell.launch("com.madhead.tos"));
    fundamental::Debug::instance().set_enable(true);

    environment.time.advance(0);
    {
        // As the injection framework would load it into the game's process.
        const platform::ScopedServices in_game(device.shell.services_of(device.shell.pid_of("com.madhead.tos")));
        ASSERT_TRUE(LoadedLibrary::open(kTweakLibrary, LoadedLibrary::Lifetime::process));
    }
    EXPECT_FALSE(device.shell.gesture_dispatch()->has_listener(QNVarnholt::kListenerName));
    EXPECT_TRUE(fundamental::Debug::instance().enabled()) << "the controller switches logging off when it is built";
}

} // namespace
