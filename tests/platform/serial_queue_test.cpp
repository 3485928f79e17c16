/*
 * Checks the serial queue made by make_serial_queue in two settings: on the host, and with a
 * simulated Environment alive, where its tasks run under env.time. On the host, twenty tasks are
 * queued from the test thread. Each task records whether another task was inside at the same time,
 * whether it ran on the calling thread, and its own index. With the environment alive, the tests
 * check that env.time.advance waits for queued work. A task that sleeps through
 * qn::platform::clock() holds time back until its sleep ends, and work the main queue posts onto
 * the serial queue runs before time moves past its moment.
 */
#include "qn/platform/serial_queue.h"
#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using qn::platform::make_serial_queue;

TEST(HostSerialQueue, RunsTasksInOrderOneAtATimeOffTheCallingThread) {
    const auto queue = make_serial_queue("test.host");
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> on_caller{false};
    // Only task 19 fulfils this promise, so the wait below ends once the last-queued task has
    // finished.
    std::promise<void> done;
    const auto caller = std::this_thread::get_id();
    for (int i = 0; i < 20; ++i) {
        queue->async([&, i] {
            // inside counts tasks in this body at once; any value above one means two tasks
            // overlapped.
            if (++inside > 1) overlapped = true;
            if (std::this_thread::get_id() == caller) on_caller = true;
            {
                std::lock_guard lock(mutex);
                order.push_back(i);
            }
            --inside;
            if (i == 19) done.set_value();
        });
    }
    done.get_future().wait();
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(on_caller);
    std::vector<int> expected(20);
    // The expected order is simply 0 through 19, the order in which the tasks were queued.
    for (int i = 0; i < 20; ++i) expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(order, expected);
}

TEST(VirtualSerialQueue, TimeWaitsForTasksQueuedButNotYetStarted) {
    qn::platform::simulated::Environment env;
    const auto queue = make_serial_queue("test.virtual");
    std::atomic<double> started{-1};
    std::atomic<double> finished{-1};
    queue->async([&] {
        started = env.time.now_seconds();
        qn::platform::clock().sleep_for_microseconds(2'000'000);
        finished = env.time.now_seconds();
    });
    // Without the mark taken at enqueue the clock could run ahead of the task.
    env.time.advance(10);
    // The task starts at time 0 because it was queued before time moved, and its 2-second sleep
    // wakes at exactly 2.0, yet advance still goes on to reach 10.
    EXPECT_DOUBLE_EQ(started, 0.0);
    EXPECT_DOUBLE_EQ(finished, 2.0);
    EXPECT_DOUBLE_EQ(env.time.now_seconds(), 10.0);
}

// The second task is queued behind a 3-second sleep, so advance(5) must let time reach 3 and run
// it there rather than stall or jump to 5.
TEST(VirtualSerialQueue, TaskBehindASleepingTaskLetsTimeMove) {
    qn::platform::simulated::Environment env;
    const auto queue = make_serial_queue("test.virtual");
    std::atomic<double> second{-1};
    queue->async([] { qn::platform::clock().sleep_for_microseconds(3'000'000); });
    queue->async([&] { second = env.time.now_seconds(); });
    env.time.advance(5);
    EXPECT_DOUBLE_EQ(second, 3.0);
}

TEST(VirtualSerialQueue, TasksQueuedFromTheMainQueueRunBeforeTimeMovesOn) {
    qn::platform::simulated::Environment env;
    const auto queue = make_serial_queue("test.virtual");
    std::vector<double> seen;
    std::mutex mutex;
    for (int second = 1; second <= 3; ++second) {
        // Delays are in nanoseconds, so seconds 1, 2 and 3 become 1e9, 2e9 and 3e9; each
        // main-queue task then queues work that must see its own second.
        env.time.post_after(static_cast<std::uint64_t>(second) * 1'000'000'000, [&] {
            queue->async([&] {
                std::lock_guard lock(mutex);
                seen.push_back(env.time.now_seconds());
            });
        });
    }
    env.time.advance(5);
    EXPECT_EQ(seen, (std::vector<double>{1.0, 2.0, 3.0}));
}

} // namespace
