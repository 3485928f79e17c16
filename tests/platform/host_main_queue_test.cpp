#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <vector>

namespace {

TEST(HostMainQueue, RunsPostedTasksInDueOrderOnItsOwnThread) {
    auto& queue = qn::platform::main_queue();
    EXPECT_FALSE(queue.is_main_thread());

    std::mutex mutex;
    std::vector<int> order;
    std::promise<void> done;
    const auto record = [&](int value) {
        std::lock_guard lock(mutex);
        order.push_back(value);
    };
    queue.post_after(30'000'000, [&] {
        record(3);
        done.set_value();
    });
    queue.post_after(10'000'000, [&] { record(2); });
    queue.post([&] { record(1); });
    done.get_future().wait();

    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(HostMainQueue, RunAndWaitRunsOnTheMainThreadAndNestsInline) {
    auto& queue = qn::platform::main_queue();
    bool on_main = false;
    bool nested_ran = false;
    queue.run_and_wait([&] {
        on_main = queue.is_main_thread();
        queue.run_and_wait([&] { nested_ran = true; }); // would deadlock if queued
    });
    EXPECT_TRUE(on_main);
    EXPECT_TRUE(nested_ran);
}

TEST(HostMainQueue, CancelledTaskNeverRuns) {
    auto& queue = qn::platform::main_queue();
    bool ran = false;
    const auto id = queue.post_after(3'600'000'000'000, [&] { ran = true; });
    EXPECT_TRUE(queue.cancel(id));
    queue.run_and_wait([] {});
    EXPECT_FALSE(ran);
}

} // namespace
