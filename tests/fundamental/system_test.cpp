/*
 * Checks sleep, delayed and synchronous dispatch to the main queue, and SIGPIPE handling, all
 * against the simulated environment's virtual clock and worker threads.
 */
#include "qn/fundamental/utility.h"

#include "qn/platform/virtual/environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace sys = qn::fundamental::system;

TEST(SystemTests, SleepMovesTheClockByWholeMicroseconds) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::pair<double, double>> cases = {
        {0.0, 0.0}, {0.5, 0.5}, {1e-8, 0.0}, {-1.0, 0.0}, {nan, 0.0}, {2.0000005, 2.0}};
    for (const auto& [seconds, slept] : cases) {
        // A fresh environment per case starts the clock at zero, so now_seconds equals the time
        // slept.
        qn::platform::simulated::Environment env;
        sys::sleep(seconds);
        EXPECT_DOUBLE_EQ(env.time.now_seconds(), slept) << seconds;
    }
}

TEST(SystemTests, PerformRunsLaterOnTheMainQueueInDueOrder) {
    qn::platform::simulated::Environment env;
    std::vector<std::string> order;
    // Work runs only as the clock advances, ordered by due time rather than submission, and a
    // negative delay runs at the first advance.
    sys::perform([&] { order.push_back("late"); }, 1.0);
    sys::perform([&] { order.push_back("soon"); }, 0.1);
    sys::perform([&] { order.push_back("negative"); }, -3);
    EXPECT_TRUE(order.empty());
    env.time.advance(0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"negative", "soon"}));
    env.time.advance(0.5);
    EXPECT_EQ(order.back(), "late");
}

TEST(SystemTests, SyncOnMainThreadWaitsForTheMainQueue) {
    qn::platform::simulated::Environment env;
    bool inline_ran = false;
    sys::sync_on_main_thread([&] { inline_ran = true; });
    EXPECT_TRUE(inline_ran);

    std::atomic<int> stage{0};
    std::thread other = env.time.start_worker([&] {
        sys::sync_on_main_thread([&] { stage = env.time.is_main_thread() ? 1 : -1; });
        // stage reaches 2 only if the block ran on the main thread before sync_on_main_thread
        // returned to the worker.
        stage = stage * 2;
    });
    EXPECT_TRUE(env.time.run_until([&] { return stage.load() == 2; }, 10));
    other.join();
}

TEST(SystemTests, SigpipeIsIgnored) {
    sys::set_ignore_sigpipe();
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
    struct sigaction hangup {};
    ASSERT_EQ(::sigaction(SIGHUP, nullptr, &hangup), 0);
    // SIGHUP stays unignored, so only SIGPIPE is changed.
    EXPECT_NE(hangup.sa_handler, SIG_IGN);
}

} // namespace
