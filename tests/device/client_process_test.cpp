/*
 * These tests cover the client library as the device injects it into each launched app, with both
 * ad networks filling nothing. SetUp starts the device with injection on and counts every post of
 * kLaunching in launches. banner_shown redraws all windows and asks the shell whether any window
 * shows, and kill sends the kill signal to an app's pid. The tests check which apps post and show
 * the launch banner, and how long that banner lasts.
 */
#include "emulator/installed-apps.h"
#include "emulator/loaded-library.h"
#include "qn/platform/notification_center.h"
#include "qn/platform/services.h"
#include "qn/platform/ui/window.h"
#include "tests/emulator/device_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qn::emulator;

constexpr const char* kLaunching = "com.norvel.qnvarnholt.client.launching";

// The client library as the device injects it into each app it launches.
class ClientProcessTest : public qn::emulator::testing::DeviceTest {
protected:
    void SetUp() override {
        // Both ad fills are 0, so no ad request is filled during these tests.
        start(DeviceConfig{.admob_fill = 0, .vpon_fill = 0, .injection = true});
        heard = qn::platform::distributed_notification_center()->add_observer(
            kLaunching, [this](const std::string&, const qn::platform::NotificationCenter::UserInfo&) { ++launches; });
    }
    // The device is reset at TearDown.
    void TearDown() override { device.reset(); }

    bool banner_shown() {
        qn::platform::ui::Window::display_all();
        return shell().windows().shows_windows();
    }
    void kill(const char* app) { shell().signal(shell().pid_of(app), qn::platform::ProcessSignal::kill); }

    std::unique_ptr<qn::platform::Subscription> heard;
    int launches = 0;
};

TEST_F(ClientProcessTest, ItActsOnlyInTheSupportedGames) {
    const struct {
        const char* app;
        int launches;
    } cases[] = {{"com.madhead.tos", 1}, {"jp.gungho.pad", 1}, {"com.apple.mobilesafari", 0}, {"com.example.killmeagain", 0}};
    // The count is reset for each app. Each supported game posts once and shows the banner, while
    // the other two apps do neither. Each app is killed before the next launch.
    for (const auto& c : cases) {
        launches = 0;
        ASSERT_TRUE(shell().launch(c.app));
        EXPECT_EQ(launches, c.launches) << c.app;
        EXPECT_EQ(banner_shown(), c.launches > 0) << c.app << ": the launch banner";
        kill(c.app);
    }
}

TEST_F(ClientProcessTest, AKilledGameTakesTheClientWithItAndTheNextLaunchStartsAfresh) {
    ASSERT_TRUE(shell().launch("com.madhead.tos"));
    EXPECT_TRUE(LoadedLibrary::is_mapped(kClientLibrary));
    environment.time.advance(1.0);

    kill("com.madhead.tos");
    // Killing the process unmaps the client library and takes its banner away.
    EXPECT_FALSE(LoadedLibrary::is_mapped(kClientLibrary)) << "the library is unloaded with its process";
    EXPECT_FALSE(banner_shown());
    environment.time.advance(3.0);

    ASSERT_TRUE(shell().launch("com.madhead.tos"));
    EXPECT_EQ(launches, 2);
    EXPECT_TRUE(banner_shown()) << "a new launch banner, not the one of the killed process";
    // The new banner is timed from its own launch: still shown at 2.9 s and gone by 3.1 s.
    environment.time.advance(2.9);
    EXPECT_TRUE(banner_shown());
    environment.time.advance(0.2);
    EXPECT_FALSE(banner_shown()) << "it leaves 3 s after its own launch";
}

} // namespace
