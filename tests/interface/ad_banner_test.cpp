/*
 * Drives the ad banner controller on an emulated device whose two ad networks have servers that
 * record every request. The fixture's make starts the device, binds the QN server and listens for
 * server information notifications. It then builds the controller with a clock that returns the
 * fixture's time field, so each test chooses the second that drives the rotation.
 * network_picked_at sets that second, asks for the next banner and reports which network's request
 * count grew. The full rotation has eleven entries, and only remainder 10 by 11 picks the second
 * network.
 */
#include "tests/emulator/device_fixture.h"

#include "qn/fundamental/link-names.h"
#include "qn/platform/notification_center.h"
#include "qn/platform/ui/window.h"
#include "tweak/interface/ad-banner-view-controller.h"
#include "tweak/interface/ad-configuration.h"
#include "tweak/runtime/qn-server.h"
#include "tweak/runtime/ui-handler-bridge.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;
namespace ui = qn::platform::ui;
using qn::emulator::testing::DeviceTest;
using qn::emulator::testing::Phase;
using qn::emulator::testing::touch;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Counts opening reports, so a test can see whether the delegate was called.
struct OpenCounter : ADBannerViewControllerDelegate {
    void onADBannerOpen() override { ++opened; }
    int opened = 0;
};

// A banner controller on the emulated device with a time of the test's choosing.
class AdBannerTest : public DeviceTest {
protected:
    void make(DeviceConfig config = {}) {
        start(std::move(config));
        QNServer::instance().bind();
        information = platform::distributed_notification_center()->add_observer(
            link::kServerInformation, [this](const std::string&, const platform::NotificationCenter::UserInfo& info) {
                // A notification outside the server category, or without a string message, records
                // "?", so any unexpected report shows up in messages.
                const auto* message = info->at(link::kMessageKey).get_if<std::string>();
                messages.push_back(info->at(link::kCategoryKey) == "server" && message ? *message : "?");
            });
        // The clock lambda reads time on each call, so a change to time takes effect at the next
        // pick.
        banner = std::make_unique<ADBannerViewController>(&UIHandlerBridge::reportBanner, [this] { return time; });
    }

    // The network and identifier of each request so far, in order.
    std::vector<std::string> requests() const {
        std::vector<std::string> made;
        // All of the first network's requests are listed before any of the second's.
        for (const AdRequest& request : device->admob.server().requests()) made.push_back("admob " + request.identifier);
        for (const AdRequest& request : device->vpon.server().requests()) made.push_back("vpon " + request.identifier);
        return made;
    }
    std::string network_picked_at(std::int32_t at) {
        time = at;
        const std::size_t admob = device->admob.server().requests().size();
        const std::size_t vpon = device->vpon.server().requests().size();
        banner->nextADBanner();
        // The first network is checked first; "none" means neither server was asked.
        if (device->admob.server().requests().size() > admob) return "admob";
        return device->vpon.server().requests().size() > vpon ? "vpon" : "none";
    }

    std::int32_t time = 1'700'000'000;
    std::unique_ptr<platform::Subscription> information;
    std::vector<std::string> messages;
    std::unique_ptr<ADBannerViewController> banner;
};

// 1'700'000'000 leaves 6 by 11.
constexpr std::int32_t kRemainder0 = 1'700'000'000 - 6;

// Because kRemainder0 leaves 0 by 11, kRemainder0 + r leaves r, and only r = 10 should pick the
// second network.
TEST_F(AdBannerTest, TheFullRotationPicksTheSecondNetworkOnlyAtRemainderTenOfEleven) {
    make();
    banner->start();
    EXPECT_EQ(banner->infos().size(), 11u);
    for (int remainder = 0; remainder < 11; ++remainder) {
        EXPECT_EQ(network_picked_at(kRemainder0 + remainder), remainder == 10 ? "vpon" : "admob") << remainder;
    }
}

TEST_F(AdBannerTest, AfterFailuresThePickWalksDownToEntriesThatHaveNotFailed) {
    make();
    banner->start();
    // One failure of the first network changes no pick.
    banner->addFail(BannerTypeAdmob);
    for (int remainder = 0; remainder < 11; ++remainder) {
        EXPECT_EQ(network_picked_at(kRemainder0 + remainder), remainder == 10 ? "vpon" : "admob") << remainder;
    }
    // Once the second network has failed too, entry 0 takes every pick.
    banner->addFail(BannerTypeVpon);
    // With the second network failed too, remainder 10 falls to the first network, and each
    // network's single failure is counted on its own entry, 10 and 0.
    EXPECT_EQ(network_picked_at(kRemainder0 + 10), "admob");
    EXPECT_EQ(banner->infos()[10].fails, 1);
    EXPECT_EQ(banner->infos()[0].fails, 1);
}

TEST_F(AdBannerTest, WithoutTheSecondNetworkEveryPickIsTheFirst) {
    make();
    // With the second network disabled the rotation has 10 entries, all for the first network, so
    // the remainder that chose the second before now gives the first.
    banner->setDisableVpon(true);
    banner->start();
    EXPECT_EQ(banner->infos().size(), 10u);
    EXPECT_EQ(network_picked_at(kRemainder0 + 10), "admob");
}

TEST_F(AdBannerTest, TheFirstNetworksUnitComesFromTheListOfTwoOrOfEightByTheTime) {
    make();
    using ads_configuration::kAdmobSafetyUnits;
    banner->setDisableVpon(true);
    banner->start();
    // Outside safety mode, 1'700'000'001 and 1'700'000'002 leave 1 and 0 by 2 and expect units 4
    // and 3 of kAdmobSafetyUnits. In safety mode, 1'700'000'005 leaves 5 by 8 and expects unit 5.
    network_picked_at(1'700'000'001);
    network_picked_at(1'700'000'002);
    banner->setIsSafety(true);
    network_picked_at(1'700'000'005); // 5 by 8
    // The time's 32 bits, negative from 2038: the remainder still counts from 0.
    network_picked_at(-3);
    // C++'s % gives -3 for -3 by 8; the expected unit 5 shows the remainder is taken as 5, the
    // same as for 1'700'000'005.
    EXPECT_THAT(requests(), ElementsAre(std::string("admob ") + kAdmobSafetyUnits[4], std::string("admob ") + kAdmobSafetyUnits[3],
                                        std::string("admob ") + kAdmobSafetyUnits[5], std::string("admob ") + kAdmobSafetyUnits[5]));
}

TEST_F(AdBannerTest, BigBannersAskForTheLargeSizeInALargeView) {
    make();
    // The default frame is 320 x 50 with clipping on; a big banner resizes it to 728 x 90.
    EXPECT_EQ(banner->view()->frame(), (ui::Rect{0, 0, 320, 50}));
    EXPECT_TRUE(banner->view()->clips_to_bounds());
    banner->setBigBanner(true);
    EXPECT_EQ(banner->view()->frame(), (ui::Rect{0, 0, 728, 90}));
    banner->start();
    // Remainders 10 and 0 make one request to each network, and both requests ask for the large
    // size.
    network_picked_at(kRemainder0 + 10);
    network_picked_at(kRemainder0);
    EXPECT_EQ(device->vpon.server().requests().at(0).size, platform::ads::kLargeBanner);
    EXPECT_EQ(device->admob.server().requests().at(0).size, platform::ads::kLargeBanner);
}

TEST_F(AdBannerTest, StopRightAfterStartPreventsTheFirstPick) {
    make();
    banner->start();
    // Stopping 0.05 s after start, before the first pick, leaves no request even 5 s later.
    environment.time.advance(0.05);
    banner->stop();
    environment.time.advance(5);
    EXPECT_THAT(requests(), IsEmpty());
}

TEST_F(AdBannerTest, AReceivedBannerIsShownAndReported) {
    make();
    // time is set before start so the first pick lands on remainder 10, the second network.
    time = kRemainder0 + 10;
    banner->start();
    environment.time.advance(1);
    ASSERT_TRUE(banner->VponBanner());
    EXPECT_EQ(banner->VponBanner()->ad_view()->superview(), banner->view().get());
    EXPECT_THAT(messages, ElementsAre("receive vpon"));
}

TEST_F(AdBannerTest, AnOpenedBannerIsReportedOnlyWithADelegate) {
    make();
    shell().launch(GameType::TOS);
    banner->start();
    // The window spans y 100 to 150, so the tap at (160, 125) lands in the banner's middle.
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 100, 320, 50});
    window->add_subview(banner->view());
    window->show();
    environment.time.advance(1);
    const auto tap = [&] {
        touch(Phase::began, {160, 125});
        touch(Phase::ended, {160, 125});
        environment.time.advance(0.1);
        // The sample full-screen ad closes with a tap.
        touch(Phase::began, {30, 600});
        touch(Phase::ended, {30, 600});
        environment.time.advance(0.1);
    };
    // Without a delegate the opening goes unreported, and only the receive message arrives.
    tap();
    EXPECT_THAT(messages, ElementsAre("receive admob"));
    OpenCounter delegate;
    banner->setDelegate(&delegate);
    tap();
    // Once the delegate is set, the same tap adds one open message and one delegate call, while
    // receive is not repeated.
    EXPECT_THAT(messages, ElementsAre("receive admob", "open admob"));
    EXPECT_EQ(delegate.opened, 1);
}

// Network A fails every request and B fills: the rotation retries A half a
// second after each failure until the time leaves 10 by 11, then shows B.
TEST_F(AdBannerTest, WithTheFirstNetworkFailingTheBannerEndsUpShowingTheSecond) {
    make({.admob_fill = 0, .vpon_fill = 1});
    // Replacing the controller without a clock function makes it read system_time, so the picks
    // follow the virtual clock.
    banner = std::make_unique<ADBannerViewController>(&UIHandlerBridge::reportBanner);
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 300, 320, 50});
    window->add_subview(banner->view());
    window->show();
    banner->start();
    // The clock runs for at most 20 until the second network's banner exists and a message has
    // arrived.
    environment.time.run_until([&] { return banner->VponBanner() && !messages.empty(); }, 20);

    EXPECT_EQ(ADBannerViewController::system_time() % 11, 10);
    EXPECT_THAT(messages, ElementsAre("receive vpon"));
    const auto asked = device->admob.server().requests();
    ASSERT_FALSE(asked.empty());
    for (const AdRequest& request : asked) EXPECT_FALSE(request.filled);
    // Each unfilled request of the first network counts as one failure on entry 0.
    EXPECT_EQ(banner->infos()[0].fails, static_cast<std::int64_t>(asked.size()));
    // On the screen: the second network's sample colour, away from its text.
    environment.time.advance(0.1);
    // Samples the point (10, 306), inside the window's y range of 300 to 350 and near its left
    // edge, at twice the point coordinates.
    const cv::Vec4b shown = shell().screenshot().at<cv::Vec4b>(2 * 306, 2 * 10);
    EXPECT_EQ(shown[0], 255);
    EXPECT_NEAR(shown[1], 224, 2);
}

} // namespace
