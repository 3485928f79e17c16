/*
 * Checks the services the emulated device gives code running on it. These are HID events from
 * buttons and fingers, the notification centres, the pasteboard and two sample ad networks. HID
 * events reach registered callbacks only once the main queue runs. The notification centres are
 * one distributed centre shared across processes plus a local centre for each process. The ad
 * networks answer banner requests after a delay, at a configured fill rate. Each test calls
 * start() on the DeviceTest fixture first, then drives the device through shell() and the platform
 * free functions, advancing environment.time to let queued work run.
 */
#include "tests/emulator/device_fixture.h"

#include "qn/platform/ads/admob.h"
#include "qn/platform/ads/vpon.h"
#include "qn/platform/bundle.h"
#include "qn/platform/notification_center.h"
#include "qn/platform/pasteboard.h"
#include "qn/platform/ui/window.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;
namespace hid = qn::platform::hid;
namespace ads = qn::platform::ads;
namespace ui = qn::platform::ui;
using qn::emulator::testing::DeviceTest;
using qn::emulator::testing::Phase;
using qn::emulator::testing::touch;
using ::testing::ElementsAre;

// Adds to the fixture a recorder of HID events; heard is filled only by the callback that listen()
// registers.
class DeviceServices : public DeviceTest {
protected:
    // Each event the HID callbacks hear, as "type usage down" or "type fingers mask".
    std::unique_ptr<platform::Subscription> listen() {
        // The callback captures this, so the subscription it returns must not outlive the fixture;
        // each test holds it in a local for the test's length.
        return platform::hid_event_system().register_event_callback([this](const hid::Event& event) {
            // Any event that is not a keyboard event is read as a digitizer event, so its count of
            // children stands for its fingers.
            if (event.type() == hid::kEventTypeKeyboard) {
                heard.push_back("key " + std::to_string(event.integer_value(hid::kFieldKeyboardUsage)) + " " +
                                std::to_string(event.integer_value(hid::kFieldKeyboardDown)));
            } else {
                heard.push_back("touch " + std::to_string(event.children()->size()) + " " +
                                std::to_string(event.integer_value(hid::kFieldDigitizerEventMask)));
            }
        });
    }

    std::vector<std::string> heard;
};

TEST_F(DeviceServices, ButtonsAndTouchesReachTheEventCallbacksOnTheMainQueue) {
    start();
    const auto subscription = listen();
    shell().button(HardwareButton::volume_up, true);
    shell().button(HardwareButton::volume_up, false);
    shell().button(HardwareButton::home, true);
    shell().button(HardwareButton::volume_down, true);
    const platform::Screen screen = shell().screen();
    platform::hid_event_system().dispatch(fingers_event(FingerPhase::down, {{10, 10}, {50, 10}, {90, 10}}, screen));
    // Neither the button presses nor the direct dispatch call the callback at once; they only
    // queue work.
    EXPECT_TRUE(heard.empty()) << "delivered as main-queue tasks";
    // Advancing by zero seconds runs the tasks already queued, so the five events arrive in the
    // order they were made.
    environment.time.advance(0);
    // The volume-up release is heard as its own event with down 0, and the three-finger touch
    // reports three children and a mask of 3.
    EXPECT_THAT(heard, ElementsAre("key 233 1", "key 233 0", "key 64 1", "key 234 1", "touch 3 3"));
}

// The home screen and the game each have a local centre of their own, while a post to the
// distributed centre from the game reaches an observer the home screen added.
TEST_F(DeviceServices, TheSystemWideCentreIsSharedAndEachProcessHasItsOwn) {
    start();
    shell().launch(GameType::TOS);
    const int game = shell().pid_of("com.madhead.tos");
    platform::NotificationCenters& home = shell().notification_centers(DeviceShell::kHomeScreenPid);
    platform::NotificationCenters& app = shell().notification_centers(game);
    EXPECT_NE(&home.local(), &app.local());

    // Each observer is called inside the process that added it.
    std::vector<std::string> seen;
    const auto observer = home.distributed()->add_observer(
        "name", [&](const std::string& name, const platform::NotificationCenter::UserInfo&) {
            seen.push_back(name + " in " + platform::Bundle::main().identifier());
        });
    {
        // ScopedServices makes the game's services current for this block, so both posts are made
        // as from the game; the observer still records its own process's bundle identifier.
        const platform::ScopedServices in_game(shell().services_of(game));
        app.distributed()->post("name");
        // The local post is not heard, because the observer was added only to the distributed
        // centre.
        app.local().post("name");
    }
    EXPECT_THAT(seen, ElementsAre("name in com.apple.springboard"));
}

TEST_F(DeviceServices, ADeviceWithoutTheCentreHasNoneToLookUp) {
    // With the notification_center option off, the lookup gives null instead of a centre.
    start({.notification_center = false});
    EXPECT_EQ(platform::distributed_notification_center(), nullptr);
}

// The platform pasteboard and the shell's pasteboard are one: empty at start, then holding the
// text the shell sets.
TEST_F(DeviceServices, ThePasteboardIsTheDevices) {
    start();
    EXPECT_FALSE(platform::general_pasteboard().text());
    shell().pasteboard().set_text("copied");
    EXPECT_EQ(platform::general_pasteboard().text(), "copied");
}

// Keeps what a banner of the first network told its delegate.
struct AdmobEvents : ads::AdmobBannerDelegate {
    void banner_did_receive_ad(ads::AdmobBannerView&) override { events.push_back("received"); }
    void banner_did_fail_to_receive_ad(ads::AdmobBannerView&, const std::string& error) override {
        events.push_back("failed: " + error);
    }
    void banner_will_present_screen(ads::AdmobBannerView&) override { events.push_back("present"); }
    void banner_will_leave_application(ads::AdmobBannerView&) override { events.push_back("leave"); }
    std::vector<std::string> events;
};

// Records the second network's delegate calls in order, as AdmobEvents does for the first; the
// view passed on receipt is ignored.
struct VponEvents : ads::VponBannerDelegate {
    void banner_did_receive_ad(ads::VponBanner&, const ui::View::Ref&) override { events.push_back("received"); }
    void banner_did_fail_to_receive_ad(ads::VponBanner&, const std::string& error) override {
        events.push_back("failed: " + error);
    }
    void banner_will_present_screen(ads::VponBanner&) override { events.push_back("present"); }
    void banner_will_leave_application(ads::VponBanner&) override { events.push_back("leave"); }
    std::vector<std::string> events;
};

TEST_F(DeviceServices, EachNetworkFillsAtItsRateAfterAShortWhile) {
    // Fill 0 for the first network and 1 for the second, so the first fails and the second
    // receives.
    start({.admob_fill = 0, .vpon_fill = 1});
    AdmobEvents first;
    auto admob = platform::admob_client().make_banner(ads::kStandardBanner);
    admob->set_delegate(&first);
    admob->set_ad_unit_id("unit");
    admob->load_request({.test_devices = {"Simulator"}});
    VponEvents second;
    auto vpon = platform::vpon_client().make_banner(ads::kLargeBanner);
    vpon->set_delegate(&second);
    vpon->set_banner_id("banner");
    vpon->start_fetching({"device"});

    // Half of kAnswerSeconds in, nothing has answered; after a further full kAnswerSeconds, 1.5
    // times the delay in all, both have.
    environment.time.advance(SampleAdServer::kAnswerSeconds / 2);
    EXPECT_TRUE(first.events.empty());
    environment.time.advance(SampleAdServer::kAnswerSeconds);
    EXPECT_THAT(first.events, ElementsAre("failed: no fill (sample admob network)"));
    EXPECT_THAT(second.events, ElementsAre("received"));
    // Each network's sample server keeps the requests it got, so the ad unit id, test devices and
    // banner size can be checked as passed through.
    const auto asked = device->admob.server().requests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].identifier, "unit");
    EXPECT_THAT(asked[0].test_devices, ElementsAre("Simulator"));
    // at(0) throws if the second network got no request, failing the test instead of reading past
    // the end.
    EXPECT_EQ(device->vpon.server().requests().at(0).size, ads::kLargeBanner);
}

TEST_F(DeviceServices, ATapOnAShownBannerOpensASampleFullScreenAdThatATapCloses) {
    start();
    shell().launch(GameType::TOS);
    AdmobEvents events;
    auto banner = platform::admob_client().make_banner(ads::kStandardBanner);
    banner->set_delegate(&events);
    banner->load_request({});
    // The window spans points x 0 to 320 and y 100 to 150, and the banner is its subview.
    auto window = std::make_shared<ui::Window>(ui::Rect{0, 100, 320, 50});
    window->add_subview(banner);
    window->show();
    // One second is enough here for the banner's answer to arrive and for it to be drawn.
    environment.time.advance(1);

    // R G B X, at a point of the banner away from its text.
    const cv::Vec4b shown = shell().screenshot().at<cv::Vec4b>(2 * 106, 2 * 10);
    EXPECT_NEAR(shown[0], 204, 2) << "the first network's light blue";
    EXPECT_EQ(shown[2], 255);

    // Each tap is a began and an ended touch at one point, followed by 0.1 seconds so the tap is
    // handled before the checks.
    const auto tap = [&](const Point& point) {
        touch(Phase::began, point);
        touch(Phase::ended, point);
        environment.time.advance(0.1);
    };
    // (160, 125) lies in the banner's window, so the delegate hears present and a window with the
    // sample full-screen ad's title appears.
    tap({160, 125});
    EXPECT_THAT(events.events, ElementsAre("received", "present"));
    EXPECT_TRUE(shell().windows().locate_title("Sample full-screen ad - admob"));
    // A second tap, well below the banner, closes that full-screen ad again.
    tap({30, 600});
    EXPECT_FALSE(shell().windows().locate_title("Sample full-screen ad - admob"));
}

} // namespace
