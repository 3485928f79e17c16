/*
 * Checks that TimeSayer logs its label and elapsed seconds at level 3 when it leaves scope, and
 * that the machine clock helpers follow the virtual clock.
 */
#include "qn/fundamental/time-sayer.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/virtual/environment.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeSayer, LogsItsLabelAndElapsedSecondsAtLevelThree) {
    qn::platform::simulated::Environment env;
    auto& debug = qn::fundamental::Debug::instance();
    debug.set_enable(true);
    debug.set_level(3);
    {
        qn::fundamental::TimeSayer timer("analysis");
        env.time.advance(0.25);
        EXPECT_DOUBLE_EQ(timer.elapsed(), 0.25);
    }
    debug.set_enable(false);
    debug.set_level(0);
    const auto lines = env.log.lines();
    ASSERT_EQ(lines.size(), 1u);
    // The line is written as the timer leaves its block, with six decimals.
    EXPECT_TRUE(lines[0].ends_with(": analysis : 0.250000s")) << lines[0];
}

TEST(MachineClock, ConvertsTicksToSeconds) {
    qn::platform::simulated::Environment env;
    // 1'500'000'000 ticks give 1.5 s, one tick per nanosecond.
    EXPECT_DOUBLE_EQ(qn::fundamental::time::machtime2sec(1'500'000'000), 1.5);
    env.time.advance(2.25);
    EXPECT_DOUBLE_EQ(qn::fundamental::time::absolute_time(), 2.25);
}

} // namespace
