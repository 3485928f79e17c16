/*
 * Tests WorkManager, which runs each job once its delay has passed on simulated time and never
 * starts a job while another is running. record stamps every event with the environment clock so
 * order and timing are checked together; it locks because jobs and the test both touch events.
 * sleep_seconds goes through the platform clock, so a job's sleep consumes simulated time.
 */
#include "qn/core/work-manager.h"

#include "qn/fundamental/debug.h"
#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using qn::core::WorkManager;

class WorkManagerTest : public ::testing::Test {
protected:
    void record(const std::string& what) {
        std::lock_guard lock(mutex);
        // to_string prints six decimals, and the first five characters give stamps such as
        // "0.100", which works for times under 10 seconds.
        events.push_back(what + "@" + std::to_string(env.time.now_seconds()).substr(0, 5));
    }
    std::vector<std::string> recorded() {
        std::lock_guard lock(mutex);
        return events;
    }
    static void sleep_seconds(double seconds) {
        qn::platform::clock().sleep_for_microseconds(static_cast<std::uint64_t>(seconds * 1e6));
    }

    qn::platform::simulated::Environment env;
    std::mutex mutex;
    std::vector<std::string> events;
};

// Delay, not submission order, decides which job runs first.
TEST_F(WorkManagerTest, ShorterDelayRunsFirst) {
    WorkManager work("test.work");
    work.run([&] { record("slow"); }, 0.5);
    work.run([&] { record("quick"); }, 0.1);
    env.time.advance(1);
    EXPECT_EQ(recorded(), (std::vector<std::string>{"quick@0.100", "slow@0.500"}));
}

// The second job falls due at 0.016 but waits until the first returns at 1.000. At 0.5 the manager
// reports running.
TEST_F(WorkManagerTest, JobQueuedFromARunningJobWaitsForItToReturn) {
    WorkManager work("test.work");
    bool seen_running = false;
    work.run(
        [&] {
            record("first");
            work.run([&] { record("second"); }, 0.016);
            sleep_seconds(1); // the second job falls due meanwhile
            record("first done");
        },
        0);
    // post_after takes nanoseconds, so 500'000'000 means 0.5 seconds.
    env.time.post_after(500'000'000, [&] { seen_running = work.running(); });
    env.time.advance(2);
    EXPECT_TRUE(seen_running);
    EXPECT_FALSE(work.running());
    EXPECT_EQ(recorded(), (std::vector<std::string>{"first@0.000", "first done@1.000", "second@1.000"}));
}

// running is false during the one-second delay (checked at 0.5), true while the body sleeps (1.5),
// and false after (2.5).
TEST_F(WorkManagerTest, RunningOnlyWhileAJobBodyExecutes) {
    WorkManager work("test.work");
    std::vector<bool> seen;
    work.run([&] { sleep_seconds(1); }, 1);
    for (const double at : {0.5, 1.5, 2.5}) {
        env.time.post_after(static_cast<std::uint64_t>(at * 1e9), [&] { seen.push_back(work.running()); });
    }
    env.time.advance(3);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
}

// busy also covers the delay: it is true at submission, at 0.5 and at 1.5, and false at 2.5.
TEST_F(WorkManagerTest, BusyFromTheHandOverUntilTheJobReturns) {
    WorkManager work("test.work");
    std::vector<bool> seen;
    work.run([&] { sleep_seconds(1); }, 1);
    EXPECT_TRUE(work.busy()) << "waiting for its delay";
    for (const double at : {0.5, 1.5, 2.5}) {
        env.time.post_after(static_cast<std::uint64_t>(at * 1e9), [&] { seen.push_back(work.busy()); });
    }
    env.time.advance(3);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

// The thrown message reaches the log while Debug is enabled, and the next job still runs at 0.1.
TEST_F(WorkManagerTest, ThrowingJobIsLoggedAndDoesNotWedgeTheQueue) {
    qn::fundamental::Debug::instance().set_enable(true);
    WorkManager work("test.work");
    work.run([] { throw std::runtime_error("job failed"); }, 0);
    work.run([&] { record("next"); }, 0.1);
    env.time.advance(1);
    qn::fundamental::Debug::instance().set_enable(false);

    EXPECT_FALSE(work.running());
    EXPECT_EQ(recorded(), (std::vector<std::string>{"next@0.100"}));
    const auto lines = env.log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.front().find("job failed"), std::string::npos);
}

// Destroying the manager while a delay is pending means the job never runs, even after the delay
// passes.
TEST_F(WorkManagerTest, DelayStillPendingWhenTheManagerGoesRunsNothing) {
    {
        WorkManager work("test.work");
        work.run([&] { record("late"); }, 1);
    }
    env.time.advance(2);
    EXPECT_TRUE(recorded().empty());
}

} // namespace
