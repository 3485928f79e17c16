// Touches dispatched from another thread, as the system's touch replay
// sends them, reach the windows on the main queue.
#include "tests/emulator/overlay_fixture.h"

#include <atomic>
#include <thread>

namespace {

using namespace qn;
using namespace qn::emulator;
using qn::emulator::testing::Phase;
using qn::emulator::testing::touch;
using ThreadedTouches = qn::emulator::testing::OverlayTest;

TEST_F(ThreadedTouches, ReachTheButtonThroughTheMainQueueAndTheGameDirectly) {
    std::atomic<bool> done{false};
    std::thread worker = environment.time.start_worker([&] {
        touch(Phase::began, geometry.centre({1, 0}));
        touch(Phase::ended, geometry.centre({1, 0}));
        touch(Phase::began, geometry.centre({3, 2}));
        touch(Phase::moved, geometry.centre({4, 2}));
        touch(Phase::ended, geometry.centre({4, 2}));
        done = true;
    });
    EXPECT_TRUE(environment.time.run_until([&] { return done.load(); }, 5));
    worker.join();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(environment.time.run_until([&] { return game->turns().size() == 1; }, 10));
}

} // namespace
