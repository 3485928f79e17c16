/*
 * Checks that touches are scaled to a 320 by 480 screen when the installed graphics services
 * supply none of their functions, and that two threads making the first request at once still
 * agree on that size. The two lifts only initialise; the two touches that follow show the scaling
 * and the clamping.
 */
#include "qn/jailbreak/simulate-touch.h"

#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/recording_event_system.h"
#include "qn/platform/virtual/simulated_graphics_services.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using qn::jailbreak::SimulateTouch;

// The screen is read once per process, so this program holds one test.
TEST(SimulateTouchDefaults, WithoutGraphicsServicesTheScreenIs320By480EvenWhenFirstRequestsRace) {
    qn::platform::simulated::Environment env;
    qn::platform::simulated::SimulatedGraphicsServices graphics; // every function missing
    qn::platform::simulated::RecordingEventSystem events;
    qn::platform::ScopedServices installed{{.hid_event_system = &events, .graphics_services = &graphics}};

    // Lifts without a finger down: they only initialise.
    std::thread other([] { SimulateTouch::simulate({1, 1, SimulateTouch::lifted}); });
    SimulateTouch::simulate({1, 1, SimulateTouch::lifted});
    other.join();

    ASSERT_TRUE(SimulateTouch::simulate({160, 240, SimulateTouch::touching}));
    ASSERT_TRUE(SimulateTouch::simulate({400, 600, SimulateTouch::touching}));
    const auto sent = events.events();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_DOUBLE_EQ(sent[0].x, 0.5);
    EXPECT_DOUBLE_EQ(sent[0].y, 0.5);
    // 400 by 600 clamps to the last pixel, 319 by 479, so the position sent is 319/320 by 479/480.
    EXPECT_DOUBLE_EQ(sent[1].x, 319.0 / 320);
    EXPECT_DOUBLE_EQ(sent[1].y, 479.0 / 480);
}

} // namespace
