#pragma once

#include "qn/platform/clock.h"

#include <atomic>
#include <functional>

namespace qn::emulator {

// The real clock, but a sleep on the main queue's thread gives way once
// the run's end is asked: the end is run on that queue, and a slot that
// holds it (an in-drag replanning's settle wait, a recognition's retries)
// would hold the end as long. A process ending on the phone would not wait
// for them either. Other threads sleep as asked: the loop's end reaches
// them on the main queue.
class EndingClock final : public platform::Clock {
public:
    // `end_asked` is asked from the main queue's thread while it sleeps.
    EndingClock(platform::Clock& real, std::function<bool()> end_asked);

    // The end asked otherwise than by a signal: the window closed, a
    // script line failed. Any thread.
    void end() { ended_.store(true); }

    std::uint64_t ticks() override { return real_.ticks(); }
    platform::Timebase timebase() override { return real_.timebase(); }
    platform::WallTime wall_time() override { return real_.wall_time(); }
    void sleep_for_microseconds(std::uint64_t microseconds) override;

private:
    bool end_asked() const { return ended_.load() || end_asked_(); }

    platform::Clock& real_;
    std::function<bool()> end_asked_;
    std::atomic<bool> ended_{false};
};

} // namespace qn::emulator
