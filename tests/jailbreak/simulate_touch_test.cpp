/*
 * Drives SimulateTouch::simulate through a recording HID event system and checks the hand and
 * finger events it builds, how positions are normalised and clamped, what is logged, and the
 * keep-awake calls. The fixture installs the recorder and lifts once before each test, because the
 * finger state outlasts a single test. down and up wrap touching and lifted requests, and their
 * result says whether an event went out.
 */
#include "qn/jailbreak/simulate-touch.h"

#include "qn/fundamental/debug.h"
#include "qn/platform/hid_events.h"
#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/recording_event_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

namespace hid = qn::platform::hid;
using qn::jailbreak::SimulateTouch;

// The simulated device's screen: 375 by 667 points at scale 2.
constexpr double kWidth = 375;
// The recorder receives positions divided by these sizes, so tests multiply by them again to
// compare in points.
constexpr double kHeight = 667;

bool down(float x, float y) {
    return SimulateTouch::simulate({x, y, SimulateTouch::touching});
}

bool up(float x, float y) {
    return SimulateTouch::simulate({x, y, SimulateTouch::lifted});
}

class SimulateTouchTest : public ::testing::Test {
protected:
    SimulateTouchTest() {
        // The finger state lives for the process: start each test lifted.
        up(0, 0);
        events.clear();
    }

    qn::platform::simulated::Environment env;
    qn::platform::simulated::RecordingEventSystem events;
    qn::platform::ScopedServices installed{{.hid_event_system = &events}};
};

TEST_F(SimulateTouchTest, OneDragSendsBeganMovedAndEndedWithTheirMasks) {
    env.time.advance(1.25);
    // 37.5 / 375 and 66.7 / 667 both give 0.1, and the next two points double that to 0.2 and then
    // 0.4.
    ASSERT_TRUE(down(37.5, 66.7));
    ASSERT_TRUE(down(75, 133.4));
    ASSERT_TRUE(down(150, 266.8));
    ASSERT_TRUE(up(150, 266.8));

    struct Expected {
        std::uint32_t parent_mask;
        std::uint32_t finger_mask;
        double x;
        double y;
        bool touching;
    };
    // The first touch carries the began masks and later touches the moved masks. The lift repeats
    // the last position with range and touch cleared.
    const Expected expected[] = {
        {0x23, 3, 0.1, 0.1, true},
        {0x04, 4, 0.2, 0.2, true},
        {0x04, 4, 0.4, 0.4, true},
        {0x27, 3, 0.4, 0.4, false},
    };
    const auto sent = events.events();
    ASSERT_EQ(sent.size(), std::size(expected));
    // The mask keeps the low 16 bits of each 32-bit half of the tick count. The clock does not
    // move during the drag, so every event shares this one value.
    const std::uint64_t timestamp = env.time.ticks() & 0x0000FFFF0000FFFFull;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& hand = sent[i];
        EXPECT_EQ(hand.event_mask, expected[i].parent_mask);
        EXPECT_EQ(hand.timestamp, timestamp);
        EXPECT_EQ(hand.transducer_type, hid::kTransducerFinger);
        EXPECT_EQ(hand.index, 0x400000u);
        EXPECT_EQ(hand.identity, 1u);
        EXPECT_EQ(hand.button_mask, 0u);
        EXPECT_FALSE(hand.range);
        EXPECT_FALSE(hand.touch);
        EXPECT_NEAR(hand.x, expected[i].x, 1e-6);
        EXPECT_NEAR(hand.y, expected[i].y, 1e-6);
        EXPECT_EQ(hand.integer_fields, (std::vector<hid::IntegerField>{{hid::kFieldIsBuiltIn, 1},
                                                                        {hid::kFieldDigitizerIsDisplayIntegrated, 1}}));
        ASSERT_TRUE(hand.sender_id.has_value());
        // Every event of one drag carries the same sender as the first.
        EXPECT_EQ(hand.sender_id, sent.front().sender_id);

        ASSERT_EQ(hand.fingers.size(), 1u);
        const auto& finger = hand.fingers.front();
        EXPECT_EQ(finger.event_mask, expected[i].finger_mask);
        EXPECT_EQ(finger.timestamp, timestamp);
        EXPECT_EQ(finger.index, 3u);
        EXPECT_EQ(finger.identity, 2u);
        EXPECT_EQ(finger.x, hand.x);
        EXPECT_EQ(finger.y, hand.y);
        EXPECT_EQ(finger.range, expected[i].touching);
        EXPECT_EQ(finger.touch, expected[i].touching);
    }
}

TEST_F(SimulateTouchTest, ALiftWithoutAFingerDownSendsNothing) {
    EXPECT_FALSE(up(10, 10));
    ASSERT_TRUE(down(10, 10));
    ASSERT_TRUE(up(10, 10));
    // After the lift the finger is up again, so a second lift also sends nothing; only the down
    // and the first lift reach the recorder.
    EXPECT_FALSE(up(10, 10));
    EXPECT_EQ(events.events().size(), 2u);
}

TEST_F(SimulateTouchTest, PositionsAreClampedToTheScreen) {
    struct Case {
        float x;
        float y;
        double sent_x;
        double sent_y;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Clamping keeps points within 0 to 374 and 0 to 666, and a NaN x and a negative y both become
    // 0.
    const Case cases[] = {
        {-5, 10, 0, 10},
        {400, 10, 374, 10},
        {10, 1000, 10, 666},
        {nan, -0.5f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        events.clear();
        ASSERT_TRUE(down(c.x, c.y));
        // Lift so that the next case starts with no finger down.
        up(0, 0);
        const auto hand = events.events().front();
        EXPECT_NEAR(hand.x * kWidth, c.sent_x, 1e-3);
        EXPECT_NEAR(hand.y * kHeight, c.sent_y, 1e-3);
    }
}

TEST_F(SimulateTouchTest, EachRequestIsLoggedWhereItLands) {
    auto& debug = qn::fundamental::Debug::instance();
    debug.set_enable(true);
    down(-5, 10.04f);
    debug.set_enable(false);
    const auto lines = env.log.lines();
    ASSERT_FALSE(lines.empty());
    // The line shows the clamped point to one decimal, with -5 as 0.0 and 10.04 as 10.0, followed
    // by 1 for touching.
    EXPECT_TRUE(lines.back().ends_with(": ready_touch_event_iohid (0.0 / 10.0) - 1")) << lines.back();
}

TEST_F(SimulateTouchTest, EventsGoWithoutASenderWhereTheSystemCannotMarkThem) {
    events.set_sender_id_supported(false);
    ASSERT_TRUE(down(10, 10));
    EXPECT_FALSE(events.events().front().sender_id.has_value());
}

TEST_F(SimulateTouchTest, EachRequestKeepsTheDeviceAwake) {
    const int before = env.device.state().keep_awake_count;
    down(10, 10);
    up(10, 10);
    // Each call counts once, lifts included.
    EXPECT_EQ(env.device.state().keep_awake_count, before + 2);
}

TEST(SimulateTouchWithoutEventSystem, ReportsThatNothingWentOut) {
    qn::platform::simulated::Environment env;
    // No services install an event system here, so nothing can be sent and both calls report
    // false.
    EXPECT_FALSE(down(10, 10));
    EXPECT_FALSE(up(10, 10));
}

} // namespace
