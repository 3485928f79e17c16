// Turns at the loop's shared state between the main queue and a pass on a
// thread of its own, on virtual time.
#include "tweak/runtime/state-turns.h"

#include "qn/fundamental/utility.h"
#include "qn/platform/virtual/environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using qn::StateTurns;
using qn::fundamental::system::sleep;
using qn::fundamental::system::sync_on_main_thread;
using ::testing::ElementsAre;

// Fixture that drives a pass on a worker thread against the main queue, both running on the
// environment's virtual time.
class StateTurnsTest : public ::testing::Test {
protected:
    // A pass: takes the state, runs `body` holding it, gives it back.
    void run_pass(const std::function<void()>& body) {
        // The worker runs on virtual time. Advancing 10 s lets its calls to the main thread and
        // its sleeps proceed before the join.
        std::thread pass = env.time.start_worker([this, body] {
            turns.take();
            body();
            turns.give_back();
        });
        env.time.advance(10);
        pass.join();
    }

    // Notes what happened, with the virtual time; only the state's holder writes.
    void note(const std::string& what) { seen.push_back(what + "@" + std::to_string(env.time.now_seconds()).substr(0, 3)); }
    StateTurns::Operation noting(const std::string& what) {
        return [this, what] { note(what); };
    }

    qn::platform::simulated::Environment env;
    StateTurns turns;
    std::vector<std::string> seen;
};

TEST_F(StateTurnsTest, OperationsAskedWhileAPassHoldsTheStateRunInOrderWhenItLetsGo) {
    run_pass([this] {
        sync_on_main_thread([this] {
            turns.run(noting("first"));
            turns.run(noting("second"));
            // Both operations wait while the pass holds the state. They run in order once the pass
            // gives it back, after the pass's own note.
            EXPECT_TRUE(turns.waiting());
        });
        note("pass");
    });
    EXPECT_THAT(seen, ElementsAre("pass@0.0", "first@0.0", "second@0.0"));
    EXPECT_FALSE(turns.waiting());
}

TEST_F(StateTurnsTest, APassThatSleepsOffTheStateLetsWaitingOperationsRunBeforeItsSleep) {
    run_pass([this] {
        sync_on_main_thread([this] { turns.run(noting("asked")); });
        // Giving the state back before the sleep lets the asked operation run at 0.0; the pass
        // takes the state again at 1.0.
        turns.give_back();
        sleep(1);
        turns.take();
        note("pass again");
    });
    EXPECT_THAT(seen, ElementsAre("asked@0.0", "pass again@1.0"));
}

TEST_F(StateTurnsTest, OnlyTheCallAPassLendsTheStateToRunsWithIt) {
    bool in_plain_call = true;
    bool in_lent_call = false;
    run_pass([&] {
        // From the main queue, try_run fails while the pass holds the state. Unlike run, it leaves
        // nothing queued, so "plain" never appears.
        sync_on_main_thread([&] { in_plain_call = turns.try_run(noting("plain")); });
        // Inside the lent call, both try_run and run act at once, before the pass's own note.
        turns.lend([&] {
            in_lent_call = turns.try_run(noting("lent"));
            turns.run(noting("asked in the lent call"));
        });
        note("pass");
    });
    EXPECT_FALSE(in_plain_call);
    EXPECT_TRUE(in_lent_call);
    EXPECT_THAT(seen, ElementsAre("lent@0.0", "asked in the lent call@0.0", "pass@0.0"));
}

TEST_F(StateTurnsTest, APassWaitsForTheScreenThatHoldsTheState) {
    // Holding for the screen from the main queue makes later operations run at once, while the
    // pass's take waits.
    turns.run([this] { turns.hold_for_screen(); });
    // While the screen is up the interface runs its operations at once.
    turns.run(noting("screen up"));
    std::thread pass = env.time.start_worker([this] {
        turns.take();
        note("pass");
        turns.give_back();
    });
    env.time.advance(2);
    // Released at 2.0 s; the pass then notes after "closed", at a time that starts with "2.".
    turns.run([this] {
        note("closing");
        turns.release_for_screen();
        note("closed");
    });
    env.time.advance(1);
    pass.join();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_THAT(std::vector<std::string>(seen.begin(), seen.begin() + 3),
                ElementsAre("screen up@0.0", "closing@2.0", "closed@2.0"));
    EXPECT_EQ(seen[3].substr(0, 7), "pass@2.") << "the pass went on once the screen closed";
}

} // namespace
