/*
 * These tests place the overlay's ad banners, for the setting screen, a message alert, the quick
 * bar and the simulator, on the emulated device. There, every request is filled with an ad drawn
 * in its network's colour. wait_for_ad runs virtual time until either network's ad view is a
 * subview of the banner's view. expect_banner_at then compares the banner's on-screen rectangle
 * within 0.01 and samples a screenshot pixel 3 points inside its top-left corner for either
 * network's colour.
 */
#include "setting_pages_fixture.h"

#include "qn/platform/ui/screen.h"
#include "tweak/interface/algorithm-simulate.h"
#include "tweak/interface/quick-bar.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdlib>

namespace qn::test {
namespace {

// The overlay's banners on the emulated device, whose sample networks fill
// every request with an ad drawn on the network's colour.
class Banners : public SettingPagesTest {
protected:
    // Until the banner shows a received ad.
    void wait_for_ad(ADBannerViewController& banner) {
        // Either network counts. For the second network, its ad view must exist as well as be
        // placed under the banner's view.
        const auto shown = [&] {
            const auto& admob = banner.AdmobBanner();
            const auto& vpon = banner.VponBanner();
            return (admob && admob->superview() == banner.view().get()) ||
                   (vpon && vpon->ad_view() && vpon->ad_view()->superview() == banner.view().get());
        };
        // The wait gives up after a limit of 10 on the virtual clock and fails the test.
        ASSERT_TRUE(world().time.run_until(shown, 10)) << "no ad arrived";
    }

    // The rectangle `slot` of `view`, in screen points.
    static ui::Rect screen_rect(const ui::View& view, const ui::Rect& slot) { return view.convert_rect_to(slot, nullptr); }

    // The banner's view fills `expected` on screen, and the screen shows a
    // sample ad just inside its top-left corner.
    void expect_banner_at(ADBannerViewController& banner, const ui::Rect& expected) {
        // The banner's own bounds are converted to screen points, so the position includes every
        // enclosing view's offset.
        const ui::Rect shown = screen_rect(*banner.view(), banner.view()->bounds());
        EXPECT_NEAR(shown.x, expected.x, 0.01);
        EXPECT_NEAR(shown.y, expected.y, 0.01);
        EXPECT_NEAR(shown.width, expected.width, 0.01);
        EXPECT_NEAR(shown.height, expected.height, 0.01);
        // The sample point sits 3 points inside the corner so that it falls on the ad and not on
        // its edge.
        EXPECT_TRUE(shows_sample_ad({expected.x + 3, expected.y + 3})) << "at " << expected.x << ", " << expected.y;
    }

    bool shows_sample_ad(ui::Point at) {
        const cv::Mat shown = shell().screenshot();
        // scale is pixels per point. For example, a 750-pixel-wide screenshot of a 375-point
        // screen gives 2.
        const double scale = shown.cols / ui::main_screen_bounds().width;
        // The matrix is indexed row first, so y picks the row and x the column.
        const cv::Vec4b p = shown.at<cv::Vec4b>(static_cast<int>(at.y * scale), static_cast<int>(at.x * scale));
        // The two networks' colours, red green blue.
        const int colours[2][3] = {{204, 230, 255}, {255, 224, 191}};
        for (const auto& c : colours) {
            // A pixel matches a colour when each of the first three channels is within 3 of it.
            if (std::abs(p[0] - c[0]) <= 3 && std::abs(p[1] - c[1]) <= 3 && std::abs(p[2] - c[2]) <= 3) return true;
        }
        return false;
    }
};

TEST_F(Banners, TheSettingScreenShowsItsBannerAboveTheButtons) {
    start();
    open("NormalSettingView");
    wait_for_ad(container()->banner());
    // The slot is given in the container's own coordinates and converted to screen points.
    expect_banner_at(container()->banner(), screen_rect(*container(), {0, 362.5, 260, 40}));
}

TEST_F(Banners, OpeningTheSettingScreensBannerClosesTheScreen) {
    start();
    open("NormalSettingView");
    wait_for_ad(container()->banner());
    const ui::Rect slot = screen_rect(*container(), {0, 362.5, 260, 40});
    // The tap lands at the slot's centre, 130 points right of its left edge and 20 below its top.
    tap_screen({slot.x + slot.width / 2, slot.y + slot.height / 2});
    pass(0.5);
    EXPECT_FALSE(container()) << "the setting screen closed";
    EXPECT_FALSE(on_screen("Cancel"));
}

TEST_F(Banners, AMessageAlertShowsABannerUnderItsText) {
    start();
    handler().show_alert_message("Hello");
    pass(0.1);
    const QNAlertView::Ref& alert = handler().bridge().alert();
    ASSERT_TRUE(alert && alert->banner());
    wait_for_ad(*alert->banner());
    const ui::View& accessory = *alert->obj()->accessory_view();
    // The holder must be in a window for its screen coordinates to mean anything.
    ASSERT_TRUE(accessory.window()) << "the banner's holder is on screen";
    expect_banner_at(*alert->banner(), screen_rect(accessory, {0, 0, 260, 40}));
}

TEST_F(Banners, TheQuickBarShowsItsBannerUnderTheButtonsOnlyWhileShown) {
    start();
    open("FunctionSettingView");
    tap_title("QMenu");
    pass(0.5);
    const auto& bar = handler().bridge().bar();
    ASSERT_TRUE(bar) << "the bar is up";
    ADBannerViewController& banner = bar->adController();
    wait_for_ad(banner);
    // 375 points wide: centred, 40 under the bar's top, clipped 2.5 past its foot.
    EXPECT_EQ(banner.view()->frame(), (ui::Rect{27.5, 40, 320, 50}));
    // The point 30.5 is 3 points right of the banner's 27.5 edge.
    EXPECT_TRUE(shows_sample_ad(bar->convert_to({30.5, 84}, nullptr)));
    // Hiding and showing the bar without animation hides and shows the banner at once.
    bar->hideWithAnimation(false);
    EXPECT_TRUE(banner.view()->hidden());
    bar->showWithAnimation(false);
    EXPECT_FALSE(banner.view()->hidden());
}

TEST_F(Banners, TheQuickBarsBannerIsTheLargeOneOnAPad) {
    // Screen class 3 is the pad, where the quick bar takes the 728 x 90 banner at (20, 50).
    start(GameType::TOS, {}, 3);
    // initInterface builds the bar without opening the setting screen, and releaseInterface undoes
    // it at the end.
    handler().bridge().initInterface();
    const ADBannerViewController& banner = handler().bridge().bar()->adController();
    EXPECT_TRUE(banner.bigBanner());
    EXPECT_EQ(handler().bridge().bar()->adController().view()->frame(), (ui::Rect{20, 50, 728, 90}));
    handler().bridge().releaseInterface();
}

TEST_F(Banners, TheSimulatorShowsItsBannerAtTheFoot) {
    start();
    open("FunctionSettingView");
    tap_title("Simulate");
    pass(1.5);
    const auto& simulate = handler().bridge().simulate();
    ASSERT_TRUE(simulate) << "the simulator is up";
    wait_for_ad(simulate->banner());
    // The simulator's banner slot starts 395 points down its view.
    expect_banner_at(simulate->banner(), screen_rect(*simulate->view(), {0, 395, 260, 40}));
}

} // namespace
} // namespace qn::test
