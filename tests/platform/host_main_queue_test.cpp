/*
 * Exercises the Linux host main queue, which runs tasks on a thread of its own. The first four
 * cases share the process-wide main_queue(): posting with and without delays, run_and_wait from
 * outside and from inside the queue, cancelling, and delays too long for the clock. The last two
 * build their own HostMainQueue and stop it, checking that nothing runs afterwards and that a
 * caller blocked in run_and_wait during the shutdown gets a runtime_error instead of hanging.
 */
#include "platform/linux/host_main_queue.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"

#include <gtest/gtest.h>

#include <future>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(HostMainQueue, RunsPostedTasksInDueOrderOnItsOwnThread) {
    auto& queue = qn::platform::main_queue();
    // The test's own thread is not the queue's thread.
    EXPECT_FALSE(queue.is_main_thread());

    std::mutex mutex;
    std::vector<int> order;
    std::promise<void> done;
    const auto record = [&](int value) {
        std::lock_guard lock(mutex);
        order.push_back(value);
    };
    // Posted in the reverse of due order, longest delay first, so the recorded order shows the
    // queue sorts by due time and not by posting order.
    queue.post_after(30'000'000, [&] {
        record(3);
        done.set_value();
    });
    queue.post_after(10'000'000, [&] { record(2); });
    queue.post([&] { record(1); });
    // Waits for the last task due; it fulfils the promise only after recording 3.
    done.get_future().wait();

    // Locks because order was written from the queue's thread.
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(HostMainQueue, RunAndWaitRunsOnTheMainThreadAndNestsInline) {
    auto& queue = qn::platform::main_queue();
    bool on_main = false;
    bool nested_ran = false;
    queue.run_and_wait([&] {
        // run_and_wait called from outside runs the task on the queue's thread and blocks until it
        // has run.
        on_main = queue.is_main_thread();
        queue.run_and_wait([&] { nested_ran = true; }); // would deadlock if queued
    });
    EXPECT_TRUE(on_main);
    EXPECT_TRUE(nested_ran);
}

TEST(HostMainQueue, CancelledTaskNeverRuns) {
    auto& queue = qn::platform::main_queue();
    bool ran = false;
    // A delay long enough that the task cannot come due before the cancel.
    const auto id = queue.post_after(3'600'000'000'000, [&] { ran = true; });
    // cancel returns true only while the task is still pending.
    EXPECT_TRUE(queue.cancel(id));
    // An empty task run to completion gives the queue a turn; a task that had not been cancelled
    // would still be pending, not run.
    queue.run_and_wait([] {});
    EXPECT_FALSE(ran);
}

TEST(HostMainQueue, DelaysBeyondTheClockSaturate) {
    auto& queue = qn::platform::main_queue();
    bool far_ran = false;
    // Adding the largest delay to the current time overflows; the due time must saturate instead
    // of wrapping into the past and running at once.
    const auto far = queue.post_after(std::numeric_limits<std::uint64_t>::max(), [&] { far_ran = true; });
    queue.post_after(std::numeric_limits<std::uint64_t>::max() / 2, [&] { far_ran = true; });
    // Neither far task runs during this turn of the queue.
    queue.run_and_wait([] {});
    EXPECT_FALSE(far_ran);
    // The saturated task is still pending, so it was neither dropped nor run.
    EXPECT_TRUE(queue.cancel(far));
}

TEST(HostMainQueue, StoppedQueueRunsNothingMoreAndNoThreadIsItsOwn) {
    qn::platform::linux_host::HostMainQueue queue;
    bool on_main = false;
    // Records whether the queue's own thread counted as main before the stop.
    queue.run_and_wait([&] { on_main = queue.is_main_thread(); });
    queue.stop();
    bool ran = false;
    // A post after stop is dropped; it neither runs nor throws.
    queue.post([&] { ran = true; });
    // run_and_wait on a stopped queue throws, since no thread is left to run the task.
    EXPECT_THROW(queue.run_and_wait([&] { ran = true; }), std::runtime_error);
    // A thread started now may be given the joined thread's id.
    bool later_is_main = true;
    std::thread later([&] { later_is_main = queue.is_main_thread(); });
    later.join();
    EXPECT_TRUE(on_main);
    EXPECT_FALSE(later_is_main);
    EXPECT_FALSE(ran);
}

TEST(HostMainQueue, ShutdownAnswersCallersWaitingForTheMainThread) {
    qn::platform::linux_host::HostMainQueue queue;
    std::promise<void> release;
    // Holds the queue's thread until release is set, so the caller's task cannot run before the
    // shutdown begins.
    queue.post([ready = release.get_future().share()] { ready.wait(); });

    // Posted before the shutdown or after it began, the caller's task never
    // runs: the main thread is held until the shutdown has begun.
    std::promise<std::string> answer;
    std::thread caller([&] {
        try {
            queue.run_and_wait([] {});
            answer.set_value("ran");
        } catch (const std::runtime_error& error) {
            answer.set_value(error.what());
        }
    });
    std::thread shutdown([&] { queue.stop(); });
    // A shutting-down queue keeps no task: a probe it takes back means not yet.
    while (queue.cancel(queue.post_after(std::numeric_limits<std::uint64_t>::max(), [] {})))
        std::this_thread::yield();
    // Frees the held task only now, so the queue's thread ends with the caller's task still unrun.
    release.set_value();
    shutdown.join();
    caller.join();
    // The caller, whether its task was queued before or during the shutdown, gets this message
    // instead of waiting forever.
    EXPECT_EQ(answer.get_future().get(), "the main queue shut down before the task ran");
}

} // namespace
