// The real clock of a run that is asked to end: the main queue's sleeps
// give way, so that the end, run on that queue, is not held; other
// threads sleep on.
#include "emulator/qn-device/ending-clock.h"
#include "qn/platform/virtual/environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <thread>
#include <vector>

namespace {

using qn::emulator::EndingClock;

// Sleeps nothing: notes what it was asked to sleep.
class NotingClock final : public qn::platform::Clock {
public:
    std::uint64_t ticks() override { return 0; }
    qn::platform::Timebase timebase() override { return {}; }
    qn::platform::WallTime wall_time() override { return {}; }
    void sleep_for_microseconds(std::uint64_t microseconds) override { slept.push_back(microseconds); }

    std::uint64_t total() const { return std::accumulate(slept.begin(), slept.end(), std::uint64_t{0}); }

    std::vector<std::uint64_t> slept;
};

constexpr std::uint64_t kSecond = 1'000'000;

class AnEndingClock : public ::testing::Test {
protected:
    // This thread is the main queue's.
    qn::platform::simulated::Environment environment;
    NotingClock real;
};

TEST_F(AnEndingClock, SleepsAsAskedUntilTheEndIsAsked) {
    EndingClock clock(real, [] { return false; });
    clock.sleep_for_microseconds(kSecond / 3);
    EXPECT_EQ(real.total(), kSecond / 3);
}

TEST_F(AnEndingClock, GivesWayOnTheMainQueueOnceTheEndIsAsked) {
    int looks = 0;
    // A signal that comes while the third part of the sleep is under way.
    EndingClock clock(real, [&looks] { return ++looks > 3; });
    clock.sleep_for_microseconds(kSecond);
    EXPECT_EQ(real.slept.size(), 3u);
    EXPECT_LT(real.total(), kSecond / 10);

    // Asked otherwise than by a signal, the window closed: no sleep at all.
    EndingClock closed(real, [] { return false; });
    closed.end();
    real.slept.clear();
    closed.sleep_for_microseconds(kSecond);
    EXPECT_EQ(real.total(), 0u);
}

TEST_F(AnEndingClock, LeavesOtherThreadsAsleepAsAsked) {
    EndingClock clock(real, [] { return true; });
    std::thread([&clock] { clock.sleep_for_microseconds(kSecond); }).join();
    EXPECT_EQ(real.slept, std::vector<std::uint64_t>{kSecond});
}

} // namespace
