/*
 * Drives the client singleton inside an emulated device. The fixture starts a device with zero ad
 * fill, launches the app with the given bundle id, installs that process's window server and
 * notification centres as the current services, and records the names of launching and command
 * notifications posted on the distributed centre. Helpers post launch, activate and deactivate
 * notifications, and tests advance the environment clock to check when banners come and go. The
 * last three tests drive a bare banner view controller directly instead of the client.
 */
#include "client/base-client-view-controller.h"
#include "client/qn-client-private.h"
#include "client/qn-client.h"
#include "qn/fundamental/link-names.h"
#include "qn/platform/notification_center.h"
#include "qn/platform/pasteboard.h"
#include "qn/platform/services.h"
#include "tests/emulator/device_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using qn::platform::NotificationCenter;
namespace link = qn::link;

// The client inside the TOS app's process on the emulated device. Each
// test runs in a process of its own, so the client starts fresh.
class ClientTest : public qn::emulator::testing::DeviceTest {
protected:
    void SetUp() override {
        qn::emulator::DeviceConfig config;
        // With both fills at zero, ad requests go unfilled; the retry test depends on that.
        config.admob_fill = 0;
        config.vpon_fill = 0;
        start(config);
        shell().launch("com.madhead.tos");
        const int pid = shell().pid_of("com.madhead.tos");
        // in_game keeps the launched process's window server and notification centres installed as
        // the services for the whole test, so client calls reach that process.
        in_game.emplace(qn::platform::Services{.window_server = &shell().window_server(pid),
                                               .notification_centers = &shell().notification_centers(pid)});
        // Each observer appends the posted name to heard, so tests compare the exact sequence. The
        // subscriptions are owned by observers and live as long as the fixture.
        for (const char* name : {link::kClientLaunching, link::kClientCommand}) {
            observers.push_back(qn::platform::distributed_notification_center()->add_observer(
                name, [this](const std::string& posted, const NotificationCenter::UserInfo&) { heard.push_back(posted); }));
        }
    }

    // Posting the local did-finish-launching notification plays the app finishing its launch.
    void launch() { qn::platform::local_notification_center().post(qn::platform::kDidFinishLaunching); }
    // KeyFillAD tells the client whether this activation should show the fill-ad banner.
    void activate(bool fill_ad) {
        qn::platform::distributed_notification_center()->post(link::kServerActivate,
                                                              qn::platform::plist::Dictionary{{"KeyFillAD", fill_ad}});
    }
    void deactivate() { qn::platform::distributed_notification_center()->post(link::kServerDeactivate); }

    qn::QNClient& client = qn::QNClient::instance();
    std::optional<qn::platform::ScopedServices> in_game;
    std::vector<std::unique_ptr<qn::platform::Subscription>> observers;
    std::vector<std::string> heard;
};

// Timeline: the banner appears at 0. The activation at 1.0 must not add a fill-ad banner. The
// banner is still up at 2.9 and gone at exactly 3.0.
TEST_F(ClientTest, ALaunchIsAnnouncedAndItsBannerLeavesThreeSecondsLaterEvenWithAnActivationBetween) {
    client.bind();
    launch();
    EXPECT_EQ(heard, std::vector<std::string>{link::kClientLaunching});
    ASSERT_TRUE(client.state().launch_banner);
    EXPECT_TRUE(client.state().launch_banner->window());
    environment.time.advance(1.0);
    activate(true);
    EXPECT_FALSE(client.state().fill_ad_banner) << "no second banner while the launch banner is up";
    environment.time.advance(1.9);
    EXPECT_TRUE(client.state().launch_banner);
    environment.time.advance(0.1);
    EXPECT_FALSE(client.state().launch_banner);
}

// activate(false) creates no banner. The banner from the first activate(true) survives deactivate,
// which hides it and drops its window. The next activation reuses that same object, as the pointer
// comparison shows.
TEST_F(ClientTest, TheFillAdBannerIsOneObjectShownAtEachActivationAndHiddenBetween) {
    client.bind();
    activate(false);
    EXPECT_FALSE(client.state().fill_ad_banner);
    activate(true);
    const auto banner = client.state().fill_ad_banner;
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->activated());
    deactivate();
    EXPECT_FALSE(banner->activated());
    EXPECT_FALSE(banner->window());
    activate(true);
    EXPECT_EQ(client.state().fill_ad_banner, banner);
    EXPECT_TRUE(banner->activated());
}

// notify_server_command puts the command text on the general pasteboard and posts only the command
// notification.
TEST_F(ClientTest, ACommandTravelsInThePasteboard) {
    client.bind();
    client.notify_server_command(link::kOpenVpon);
    EXPECT_EQ(qn::platform::general_pasteboard().text(), link::kOpenVpon);
    EXPECT_EQ(heard, std::vector<std::string>{link::kClientCommand});
}

// Deactivating before any activation must not create a window. A second activate keeps the first
// window, which sits one level below alert.
TEST_F(ClientTest, ActivatingTwiceMakesOneWindowAndDeactivatingAnInactiveBannerDoesNothing) {
    auto banner = std::make_shared<QNBaseClientViewController>();
    banner->deactivate();
    EXPECT_FALSE(banner->window());
    banner->activate();
    const auto window = banner->window();
    banner->activate();
    EXPECT_EQ(banner->window(), window);
    EXPECT_EQ(window->level(), qn::platform::ui::window_level::alert - 1.0);
    banner->deactivate();
}

// The expected frame has x = (375 - 320) / 2 = 27.5 and y = 667 - 50 = 617. That places a 320 by
// 50 banner centred at the bottom of a 375 by 667 screen.
TEST_F(ClientTest, TheBannerSitsCentredAtTheFootOfA375PointScreen) {
    auto banner = std::make_shared<QNBaseClientViewController>();
    banner->set_use_admob(true);
    banner->activate();
    ASSERT_TRUE(banner->admob_banner());
    const qn::platform::ui::Rect frame = banner->admob_banner()->frame();
    EXPECT_EQ(frame, (qn::platform::ui::Rect{27.5, 667 - 50, 320, 50}));
    EXPECT_EQ(banner->admob_banner()->autoresizing_mask(), 13u);
    banner->deactivate();
}

// The first request goes unfilled, and within a second the banner object is replaced, which shows
// a retry. After deactivate no banner exists, and another second brings none back, so the pending
// retry was cancelled.
TEST_F(ClientTest, AFailureRetriesEveryHalfSecondUntilDeactivateCancelsIt) {
    auto banner = std::make_shared<QNBaseClientViewController>();
    banner->set_use_admob(true);
    banner->activate();
    const auto first = banner->admob_banner();
    environment.time.advance(1.0);
    EXPECT_NE(banner->admob_banner(), first) << "an unfilled ad is asked for again";
    banner->deactivate();
    EXPECT_FALSE(banner->admob_banner());
    environment.time.advance(1.0);
    EXPECT_FALSE(banner->admob_banner());
}

} // namespace
