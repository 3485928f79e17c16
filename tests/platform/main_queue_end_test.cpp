#include "qn/platform/main_queue.h"
#include "qn/platform/services.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/recording_log.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// Ending the main queue is for good: each case runs in a process of its own.
namespace {

using qn::platform::end_main_queue;
using qn::platform::main_queue;

// The kernel's ids of this process's threads.
std::set<std::string> threads_of_this_process() {
    std::set<std::string> threads;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        threads.insert(task.path().filename().string());
    }
    return threads;
}

// After the end: what is posted is dropped, said once; waiting for the
// main thread fails; no thread starts to run anything.
void expect_ended() {
    qn::platform::simulated::RecordingLog log;
    const qn::platform::ScopedServices logging(qn::platform::Services{.system_log = &log});
    const std::set<std::string> threads = threads_of_this_process();
    bool ran = false;
    main_queue().post([&] { ran = true; });
    main_queue().post_after(1000, [&] { ran = true; });
    EXPECT_THROW(main_queue().run_and_wait([&] { ran = true; }), std::runtime_error);
    EXPECT_FALSE(main_queue().is_main_thread());
    EXPECT_EQ(threads_of_this_process(), threads);
    EXPECT_FALSE(ran);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"the main queue has ended: a task posted to it was dropped"}));
}

TEST(EndMainQueue, OnTheHostClockTheLastTaskRunsOnTheQueueThenItsThreadIsJoined) {
    std::string queue_thread;
    // A task due later never runs.
    bool late_ran = false;
    main_queue().post_after(3'600'000'000'000, [&] { late_ran = true; });
    end_main_queue([&] {
        if (main_queue().is_main_thread()) queue_thread = std::to_string(::gettid());
    });
    ASSERT_FALSE(queue_thread.empty()) << "the last task ran on the queue's thread";
    EXPECT_FALSE(threads_of_this_process().contains(queue_thread));
    EXPECT_FALSE(late_ran);
    expect_ended();
}

TEST(EndMainQueue, OnTheVirtualClockNoQueueThreadStartsOnceTheClockIsGone) {
    std::optional<qn::platform::simulated::Environment> clock(std::in_place);
    bool last_on_main_thread = false;
    bool pending_ran = false;
    clock->time.post_after(1'000'000'000, [&] { pending_ran = true; });
    end_main_queue([&] { last_on_main_thread = main_queue().is_main_thread(); });
    clock->time.advance(10);
    clock.reset();
    EXPECT_TRUE(last_on_main_thread);
    EXPECT_FALSE(pending_ran);
    expect_ended();
}

} // namespace
