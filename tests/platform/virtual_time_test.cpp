/*
 * Exercises VirtualTime, a simulated clock with a main queue. post and post_after schedule tasks
 * with nanosecond delays, and advance runs due tasks in order while moving time, which is counted
 * in seconds. cancel removes a task by the id post_after returned. run_and_wait hands work from
 * another thread to the main thread and carries back its result or exception. Worker threads
 * started through start_worker have their sleeps tracked, so run_until and advance let time move
 * only as far as their work allows. stop drops pending work and answers any caller that is
 * waiting.
 */
#include "qn/platform/virtual/virtual_time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using qn::platform::simulated::VirtualTime;

// post_after takes nanoseconds, while advance and now_seconds use seconds.
constexpr std::uint64_t kSecond = 1'000'000'000;

TEST(VirtualTime, DelayedTasksRunInDueOrderThenPostingOrder) {
    VirtualTime time;
    std::vector<std::string> order;
    time.post_after(2 * kSecond, [&] { order.push_back("two"); });
    time.post_after(1 * kSecond, [&] { order.push_back("one-a"); });
    time.post_after(1 * kSecond, [&] { order.push_back("one-b"); });
    time.post([&] { order.push_back("now"); });

    // At 1.5 s the undelayed task runs first, then the two 1-second tasks in posting order; the
    // 2-second task is still waiting.
    time.advance(1.5);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "one-a", "one-b"}));
    EXPECT_DOUBLE_EQ(time.now_seconds(), 1.5);

    time.advance(3600); // an hour passes without waiting for it
    EXPECT_EQ(order.back(), "two");
    // 1.5 + 3600 gives 3601.5.
    EXPECT_DOUBLE_EQ(time.now_seconds(), 3601.5);
}

TEST(VirtualTime, TaskSeesItsOwnDueTimeAndMayPostMore) {
    VirtualTime time;
    std::vector<double> seen;
    time.post_after(kSecond, [&] {
        seen.push_back(time.now_seconds());
        // Posted at time 1, this task is due at 2, still inside the same advance(5), so both
        // values appear.
        time.post_after(kSecond, [&] { seen.push_back(time.now_seconds()); });
    });
    time.advance(5);
    EXPECT_EQ(seen, (std::vector<double>{1.0, 2.0}));
}

TEST(VirtualTime, DelaysBeyondTheClockSaturate) {
    VirtualTime time;
    time.advance(1);
    bool far_ran = false;
    // Adding the largest delay to the current 1 second cannot fit, so it is expected to clamp to
    // the clock's limit; the task stays pending and can still be cancelled.
    const auto far = time.post_after(std::numeric_limits<std::uint64_t>::max(), [&] { far_ran = true; });
    time.advance(3600);
    EXPECT_FALSE(far_ran);
    EXPECT_TRUE(time.cancel(far));
}

TEST(VirtualTime, CancelledTaskNeverRuns) {
    VirtualTime time;
    bool ran = false;
    const auto id = time.post_after(kSecond, [&] { ran = true; });
    EXPECT_TRUE(time.cancel(id));
    // The second cancel of the same id returns false because the task is already gone.
    EXPECT_FALSE(time.cancel(id));
    time.advance(2);
    EXPECT_FALSE(ran);
}

TEST(VirtualTime, RunAndWaitFromAnotherThreadRunsOnTheMainThread) {
    VirtualTime time;
    std::atomic<bool> on_main{false};
    std::atomic<bool> returned{false};
    std::thread caller = time.start_worker([&] {
        time.run_and_wait([&] { on_main = time.is_main_thread(); });
        returned = true;
    });
    // run_until drives the main queue until the predicate holds or 10 simulated seconds pass, and
    // returns whether the predicate held.
    EXPECT_TRUE(time.run_until([&] { return returned.load(); }, 10));
    caller.join();
    EXPECT_TRUE(on_main);
}

TEST(VirtualTime, RunAndWaitOnTheMainThreadRunsInline) {
    VirtualTime time;
    bool ran = false;
    // On the main thread, run_and_wait runs the task at once, with no advance needed.
    time.run_and_wait([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(VirtualTime, RunAndWaitRethrowsInTheCaller) {
    VirtualTime time;
    std::atomic<bool> caught{false};
    std::thread caller = time.start_worker([&] {
        try {
            // The exception thrown on the main thread resurfaces in the worker's call.
            time.run_and_wait([] { throw std::runtime_error("boom"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
    });
    EXPECT_TRUE(time.run_until([&] { return caught.load(); }, 10));
    caller.join();
}

TEST(VirtualTime, StopDropsWhatIsPostedAndAnswersACallerWaitingForTheMainThread) {
    VirtualTime time;
    bool ran = false;
    time.post_after(kSecond, [&] { ran = true; });
    std::atomic<bool> calling{false};
    std::string answer;
    // A plain std::thread, not one from start_worker, so its wait is not tracked as worker
    // activity.
    std::thread caller([&] {
        calling = true;
        try {
            time.run_and_wait([&] { ran = true; });
            answer = "ran";
        } catch (const std::runtime_error& error) {
            answer = error.what();
        }
    });
    // Whether the caller has posted yet or not, it is answered.
    while (!calling) std::this_thread::yield();
    // stop must drop the 1-second task and fail the pending run_and_wait with a runtime_error.
    time.stop();
    caller.join();
    // Posting after stop is ignored, so even advance(10) runs nothing.
    time.post([&] { ran = true; });
    time.advance(10);
    EXPECT_FALSE(ran);
    EXPECT_EQ(answer, "the main queue shut down before the task ran");
}

TEST(VirtualTime, BusyWorkerSleepsExactlyAndTimeWaitsForItsWork) {
    VirtualTime time;
    std::vector<double> woke_at;
    std::atomic<bool> finished{false};
    std::thread worker = time.start_worker([&] {
        time.sleep_for_microseconds(2'000'000);
        woke_at.push_back(time.now_seconds());
        time.sleep_for_microseconds(1'000'000);
        woke_at.push_back(time.now_seconds());
        finished = true;
    });
    // 5/2 seconds is 2.5e9 ns; this task's value is negated so it can be told apart from the
    // worker's wake-ups in the result.
    time.post_after(kSecond * 5 / 2, [&] { woke_at.push_back(-time.now_seconds()); });
    // Time reaches the worker's first wake at 2, runs the main task at 2.5, and then wakes the
    // worker at 3.
    EXPECT_TRUE(time.run_until([&] { return finished.load(); }, 60));
    worker.join();
    // Sleeps and main-queue tasks interleave by due time.
    EXPECT_EQ(woke_at, (std::vector<double>{2.0, -2.5, 3.0}));
}

TEST(VirtualTime, MainThreadSleepMovesTimeWithoutRunningTasks) {
    VirtualTime time;
    bool ran = false;
    time.post_after(kSecond, [&] { ran = true; });
    // Sleeping on the main thread moves time to 3 s but runs none of the tasks due before then.
    time.sleep_for_microseconds(3'000'000);
    EXPECT_DOUBLE_EQ(time.now_seconds(), 3.0);
    EXPECT_FALSE(ran);
    // advance(0) moves no time, but it runs the task already overdue.
    time.advance(0);
    EXPECT_TRUE(ran);
}

TEST(VirtualTime, WallTimeFollowsVirtualTime) {
    // The wall clock starts at 1000 s plus 999000 µs. Adding 0.002 s gives 999000 + 2000 = 1001000
    // µs, which carries over to 1001 s and 1000 µs.
    VirtualTime time({1000, 999'000});
    time.advance(0.002);
    const auto wall = time.wall_time();
    EXPECT_EQ(wall.seconds, 1001);
    EXPECT_EQ(wall.microseconds, 1000);
}

} // namespace
