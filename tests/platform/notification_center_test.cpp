/*
 * Exercises InProcessNotificationCenter inside a simulated environment whose virtual clock stands
 * in for the main queue. The fixture's observe() subscribes to a name and records each delivery
 * with the size of its user info. A post from the main thread reaches matching observers during
 * the post call; a post from another thread is queued and delivered only when the clock is
 * advanced. Ending a subscription stops deliveries even when one is already queued, and a
 * subscription may outlive its centre.
 */
#include "qn/platform/in_process_notification_center.h"
#include "qn/platform/virtual/environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qn::platform;
using ::testing::ElementsAre;

class NotificationCenterTest : public ::testing::Test {
protected:
    std::unique_ptr<Subscription> observe(const std::string& name) {
        return center.add_observer(name, [this](const std::string& posted, const NotificationCenter::UserInfo& info) {
            // info is empty for a post without user info; otherwise the recorded text carries the
            // dictionary's entry count.
            seen.push_back(posted + (info ? " with " + std::to_string(info->size()) : ""));
        });
    }

    // Declared before center so the environment exists while the centre is built and outlives it
    // when the fixture is torn down.
    simulated::Environment env;
    InProcessNotificationCenter center;
    std::vector<std::string> seen;
};

TEST_F(NotificationCenterTest, APostOnTheMainThreadReachesTheObserversOfItsNameAtOnce) {
    const auto first = observe("a");
    const auto second = observe("b");
    // A one-entry dictionary, recorded as "a with 1".
    center.post("a", plist::Dictionary{{"key", "value"}});
    // No observer listens for "c", so it adds nothing to seen.
    center.post("c");
    center.post("b");
    EXPECT_THAT(seen, ElementsAre("a with 1", "b"));
}

TEST_F(NotificationCenterTest, APostFromAnotherThreadIsDeliveredOnTheMainQueue) {
    const auto observer = observe("a");
    // Posted on a worker of the simulated environment, which is not the main thread.
    std::thread poster = env.time.start_worker([&] { center.post("a"); });
    poster.join();
    // After join the post has returned, yet nothing has been delivered.
    EXPECT_TRUE(seen.empty()) << "not on the poster's thread";
    // Advancing by zero runs what is already due on the main queue, the queued delivery among
    // them.
    env.time.advance(0);
    EXPECT_THAT(seen, ElementsAre("a"));
}

TEST_F(NotificationCenterTest, AnEndedObservationHearsNothingMoreEvenIfAlreadyQueued) {
    auto observer = observe("a");
    std::thread poster = env.time.start_worker([&] { center.post("a"); });
    poster.join();
    // Ends the subscription while its delivery is still queued.
    observer.reset();
    env.time.advance(0);
    // A post from the main thread after the reset reaches no one either.
    center.post("a");
    EXPECT_TRUE(seen.empty());
}

TEST_F(NotificationCenterTest, AnObservationMayOutliveItsCentre) {
    std::unique_ptr<Subscription> observer;
    {
        InProcessNotificationCenter gone;
        observer = gone.add_observer("a", [](const std::string&, const NotificationCenter::UserInfo&) {});
    }
    // Ending the subscription after its centre is gone must not touch the destroyed centre.
    observer.reset();
}

} // namespace
