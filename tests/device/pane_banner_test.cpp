/*
 * Tests of the banner at the foot of the system pane in the emulated Settings app, driven by
 * script actions that advance the world's clock. `start` builds a device of a given screen class
 * and ad fill rate; `act` runs a script; requests made are read back from the ad network's server,
 * and what is drawn is read from the screenshot. The cases cover the banner's place and size,
 * which ad unit is asked, the retry after a failed ad, and its cancelling when the pane is left.
 */
#include "emulator/emulated-device.h"
#include "emulator/qn-device/script.h"
#include "qn/platform/ui/screen.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;
namespace ui = qn::platform::ui;

// The system's pane in the emulated Settings app, opened and left by a
// person's actions, its banner from the device's sample network of the
// first kind.
class PaneBanner : public ::testing::Test {
protected:
    // A fill of 1 makes every request succeed and 0 makes every one fail.
    void start(double admob_fill, std::uint8_t screen_class = 5) {
        device.emplace(DeviceConfig{.screen_class = screen_class, .admob_fill = admob_fill});
        // Each wait in a script advances the shared simulated time by its seconds.
        runner.emplace(device->shell, [this](double seconds) { environment.time.advance(seconds); });
    }

    std::string act(const std::string& script) {
        std::vector<ScriptAction> actions;
        // Returns the parse error, or else what the runner returns; an empty string means every
        // action ran.
        if (std::string error = parse_script(script, device->shell.screen(), actions); !error.empty()) return error;
        return runner->run(actions);
    }

    std::vector<AdRequest> requests() const { return device->admob.server().requests(); }

    // Whether the screen shows the first network's sample ad at a point.
    bool shows_sample_ad(ui::Point at) {
        const cv::Mat shown = device->shell.screenshot();
        // Turns points into pixels, since the screenshot may be larger than the screen in points.
        const double scale = shown.cols / ui::main_screen_bounds().width;
        const cv::Vec4b p = shown.at<cv::Vec4b>(static_cast<int>(at.y * scale), static_cast<int>(at.x * scale));
        // Allows each of the first three channels to be off from the sample ad's colour by at most
        // 3.
        return std::abs(p[0] - 204) <= 3 && std::abs(p[1] - 230) <= 3 && std::abs(p[2] - 255) <= 3;
    }

    platform::simulated::Environment environment;
    platform::simulated::TemporaryDeviceRoot root;
    std::optional<EmulatedDevice> device;
    std::optional<ScriptRunner> runner;
};

TEST_F(PaneBanner, SitsAtTheFootOfThePaneInTheNetworksSizeForTheDevice) {
    const struct {
        std::uint8_t screen_class;
        ui::Size screen;
        platform::ads::AdSize banner;
    } cases[] = {{5, {375, 667}, {320, 50}}, {3, {768, 1024}, {468, 60}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.screen_class));
        start(1, c.screen_class);
        ASSERT_EQ(act("settings\nwait 0.5\n"), "");
        const double top = c.screen.height - c.banner.height;
        EXPECT_TRUE(shows_sample_ad({3, top + 3}));
        EXPECT_TRUE(shows_sample_ad({c.banner.width - 3, c.screen.height - 3}));
        EXPECT_FALSE(shows_sample_ad({3, top - 3})) << "the pane's rows above it";
        EXPECT_FALSE(shows_sample_ad({c.banner.width + 3, c.screen.height - 3}));
        const std::vector<AdRequest> asked = requests();
        // Exactly one request per opening of the pane, asked in the banner's size and for the
        // "Simulator" test device.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].size, c.banner);
        EXPECT_EQ(asked[0].test_devices, std::vector<std::string>{"Simulator"});
        ASSERT_EQ(act("back\n"), "");
        EXPECT_FALSE(shows_sample_ad({3, top + 3}));
    }
}

TEST_F(PaneBanner, TakesItsAdUnitByTheParityOfTheSecond) {
    start(1);
    // The openings are one second apart, so the first and third fall on seconds of the same parity
    // and the second on the other.
    ASSERT_EQ(act("settings\nback\nwait 1\nsettings\nback\nwait 1\nsettings\n"), "");
    const std::vector<AdRequest> asked = requests();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NE(asked[0].identifier, asked[1].identifier);
    EXPECT_EQ(asked[0].identifier, asked[2].identifier);
}

TEST_F(PaneBanner, AFailedAdIsAskedForAgainThreeSecondsLater) {
    start(0);
    ASSERT_EQ(act("settings\n"), "");
    // The sample network answers 0.3 s after a request.
    ASSERT_EQ(act("wait 3.25\n"), "");
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_FALSE(shows_sample_ad({3, 667 - 47}));
    ASSERT_EQ(act("wait 0.1\n"), "");
    EXPECT_EQ(requests().size(), 2u);
    // The second failure comes at 3.6 s, so the third request comes at 6.6 s, inside this wait,
    // which ends at 6.65 s.
    ASSERT_EQ(act("wait 3.3\n"), "");
    EXPECT_EQ(requests().size(), 3u) << "again after each failure";
}

TEST_F(PaneBanner, LeavingThePaneCancelsThePendingRetry) {
    start(0);
    // The failure at 0.3 s puts a retry due at 3.3 s; going back at 1 s must cancel it, leaving
    // one request.
    ASSERT_EQ(act("settings\nwait 1\nback\nwait 10\n"), "");
    EXPECT_EQ(requests().size(), 1u);
}

} // namespace
