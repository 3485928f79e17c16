/*
 * These tests drive the emulated device through the UI handler's activation. An activation shows
 * the setting panel over the game in front, and the tests check the shared globals g_app_settings
 * and g_game_settings, the watch of shown messages, whether the game is stopped and what the
 * client is told. The Activation fixture starts the device with a game and a preference
 * dictionary. Its act() parses a text script against the current screen and runs it, and the
 * script's waits advance virtual world time. ClientHears, Gestures, Triggers and Overrides reuse
 * this fixture, and every test calls start before acting.
 */
#include "interface_fixture.h"

#include "emulator/emulated-device.h"
#include "emulator/qn-device/script.h"
#include "emulator/render/screenshot-render.h"
#include "qn/core/device.h"
#include "qn/fundamental/link-names.h"
#include "qn/platform/notification_center.h"
#include "qn/platform/services.h"
#include "tweak/model/settings.h"
#include "tweak/runtime/mainloop.h"
#include "tweak/runtime/qnvarnholt.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/ui-handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;

// The home screen with a game in front and the preference file written.
class Activation : public qn::test::InterfaceTest {
protected:
    // Screen class 5 and system 9.3.2 are the defaults. The seed is fixed at 3, so every start
    // gets the same seed.
    void start(GameType game, Dictionary preferences = {}, std::uint8_t screen_class = 5,
               std::string system_version = "9.3.2") {
        start_device(DeviceConfig{.screen_class = screen_class, .system_version = system_version, .seed = 3}, game,
                     std::move(preferences));
    }

    // A person's actions on the device's screen.
    std::string act(const std::string& script) {
        std::vector<ScriptAction> actions;
        // The script is parsed against the screen as it is now. A non-empty parse error is
        // returned as is and no action runs, so tests compare the result with "" for success.
        if (std::string error = parse_script(script, shell().screen(), actions); !error.empty()) return error;
        // Script waits advance the virtual clock instead of sleeping, so "wait 0.1" moves world
        // time by 0.1 s.
        ScriptRunner runner(shell(), [](double seconds) { world().time.advance(seconds); });
        // The runner's result is empty when every action succeeded, which is what the tests
        // expect.
        return runner.run(actions);
    }
};

TEST_F(Activation, ShowsTheSettingScreenOverTheGameAndASecondActivationChangesNothing) {
    start(GameType::TOS);
    EXPECT_TRUE(handler().activate());
    // The panel needs a moment of virtual time before on_screen can find its "Auto" title.
    world().time.advance(0.1);
    EXPECT_TRUE(on_screen("Auto"));
    EXPECT_TRUE(g_app_settings.window_shown);
    const QNAlertView::Ref panel = handler().bridge().container();
    ASSERT_TRUE(panel);

    // A second activation while the panel is up still reports true. It keeps the same container
    // and adds no message after "stop mainloop".
    EXPECT_TRUE(handler().activate());
    EXPECT_EQ(handler().bridge().container(), panel) << "the same panel";
    EXPECT_EQ(watch.shown().back().text, "stop mainloop");
}

// With KeyPauseGame on, activation stops the game. Cancel lets it run again and clears
// window_shown.
TEST_F(Activation, CancelWithPauseGameLetsTheGameRunAgain) {
    start(GameType::TOS, Dictionary{{"KeyPauseGame", true}});
    handler().activate();
    ASSERT_TRUE(shell().front_game()->stopped());
    // The trailing wait gives the panel's closing 0.1 s to finish before the checks.
    EXPECT_EQ(act("wait-for Cancel\ntap-title Cancel\nwait 0.1\n"), "");
    EXPECT_FALSE(shell().front_game()->stopped());
    EXPECT_FALSE(on_screen("Auto"));
    EXPECT_FALSE(g_app_settings.window_shown);
}

// The alert sits above the panel. The first Cancel answers only the alert, and the game stays
// stopped until the second Cancel closes the panel.
TEST_F(Activation, AnAlertAnsweredOverTheSettingScreenLeavesTheGameStoppedUntilTheScreenCloses) {
    start(GameType::TOS, Dictionary{{"KeyPauseGame", true}});
    handler().activate();
    handler().show_alert_message("Can't decode board");
    // The alert's Cancel, above the setting screen's.
    EXPECT_EQ(act("wait-for Cancel\ntap-title Cancel\nwait 0.1\n"), "");
    ASSERT_FALSE(Watch::alert_shown());
    EXPECT_TRUE(on_screen("Auto")) << "the setting screen is still up";
    EXPECT_TRUE(shell().front_game()->stopped());
    EXPECT_EQ(act("tap-title Cancel\nwait 0.1\n"), "");
    EXPECT_FALSE(on_screen("Auto"));
    EXPECT_FALSE(shell().front_game()->stopped());
}

// Auto both closes the panel and posts "start mainloop" as the last shown message, with the game
// running again.
TEST_F(Activation, AutoClosesTheScreenAndStartsTheLoop) {
    start(GameType::TOS, Dictionary{{"KeyPauseGame", true}});
    handler().activate();
    EXPECT_EQ(act("wait-for Auto\ntap-title Auto\n"), "");
    EXPECT_EQ(watch.shown().back().text, "start mainloop");
    EXPECT_FALSE(shell().front_game()->stopped());
    EXPECT_FALSE(g_app_settings.window_shown);
}

// Neither a locked device nor the home screen in front gets a panel, so no container is ever made.
TEST_F(Activation, NoGameInFrontOrALockedDeviceOnlyStopsTheLoop) {
    start(GameType::TOS);
    shell().set_locked(true);
    handler().activate();
    shell().set_locked(false);
    shell().go_home();
    handler().activate();
    EXPECT_FALSE(g_app_settings.window_shown);
    EXPECT_FALSE(handler().bridge().container());
}

// Class 4 gives a 320 x 480 screen, for which TOS has no board, so activation shows the
// unsupported alert instead of the panel.
TEST_F(Activation, AGameWithoutGeometryGetsTheUnsupportedAlertAndRunsOnWhenItCloses) {
    // TOS has no board for the 320 x 480 screen of class 4.
    start(GameType::TOS, Dictionary{{"KeyPauseGame", true}}, 4);
    handler().activate();
    ASSERT_FALSE(watch.shown().empty());
    // The message ends with the screen class and size passed to start, "4:320:480", after the
    // device's platform string.
    EXPECT_EQ(watch.shown().back().text, "Can't support \nGame : TOS\nDevice : " + core::Device::platfrom() +
                                             "\nScreenshot and mail to support@example.com, \n"
                                             "You can try disable scale screen if device iPhone 6/6 Plus"
                                             "Information4:320:480");
    // Closing the unsupported alert leaves no panel, and the game runs again even though
    // KeyPauseGame is on.
    EXPECT_EQ(act("wait-for Cancel\ntap-title Cancel\nwait 0.1\n"), "");
    EXPECT_FALSE(Watch::alert_shown());
    EXPECT_FALSE(g_app_settings.window_shown);
    EXPECT_FALSE(shell().front_game()->stopped());
}

// The home button clears window_shown, but an alert already up stays on screen until it is
// answered.
TEST_F(Activation, TheHomeKeyWithAnAlertUpClearsTheFlagsAndLeavesTheAlert) {
    start(GameType::TOS);
    handler().show_alert_message("Can't decode board");
    handler().handle_home_button();
    EXPECT_FALSE(g_app_settings.window_shown);
    world().time.advance(0.1);
    EXPECT_TRUE(on_screen("Can't decode board")) << "until it is answered";
}

// What the client library in the game hears of the setting screen.
class ClientHears : public Activation {
protected:
    // Call this after start. Each post of either name is appended to heard, in the order it
    // arrives.
    void listen() {
        platform::NotificationCenter* center = platform::distributed_notification_center();
        ASSERT_TRUE(center);
        for (const char* name : {link::kServerActivate, link::kServerDeactivate}) {
            observers.push_back(center->add_observer(
                name, [this](const std::string& posted, const auto&) { heard.push_back(posted); }));
        }
    }
    // Holds the observers' subscriptions for the fixture's lifetime.
    std::vector<std::unique_ptr<platform::Subscription>> observers;
    std::vector<std::string> heard;
};

// The panel's opening and its Cancel are heard as exactly one activate followed by one deactivate.
TEST_F(ClientHears, TheScreenOpeningAndClosing) {
    start(GameType::TOS);
    listen();
    handler().activate();
    EXPECT_EQ(act("wait-for Cancel\ntap-title Cancel\nwait 0.1\n"), "");
    EXPECT_EQ(heard, (std::vector<std::string>{link::kServerActivate, link::kServerDeactivate}));
}

// The activation notice went out with the unsupported-game alert, so its
// closing tells the client the screen is gone too.
TEST_F(ClientHears, TheUnsupportedGameAlertOpeningAndClosing) {
    // With screen class 4 the unsupported alert takes the panel's place, yet the client hears the
    // same pair.
    start(GameType::TOS, {}, 4);
    listen();
    handler().activate();
    EXPECT_EQ(act("wait-for Cancel\ntap-title Cancel\nwait 0.1\n"), "");
    EXPECT_EQ(heard, (std::vector<std::string>{link::kServerActivate, link::kServerDeactivate}));
}

// As the process ends every window of the overlay goes, an alert nobody
// answered among them, and no one hears of it: neither the loop nor the client.
TEST_F(ClientHears, NothingWhenTheWindowsAreReleasedAtTheEnd) {
    start(GameType::TOS, Dictionary{{"KeyPauseGame", true}});
    // show_interface brings up the quick bar, which the assertion below checks through
    // bridge().bar().
    handler().show_interface();
    handler().activate();
    handler().show_alert_message("Can't decode board");
    world().time.advance(0.1);
    ASSERT_TRUE(on_screen("Auto") && on_screen("Can't decode board") && handler().bridge().bar());
    // Listening starts only after the setup, so anything heard would come from the release alone.
    listen();
    int dismissed = 0;
    // The scoped connection disconnects the counter when the test's scope ends.
    const boost::signals2::scoped_connection counting = handler().alert_dismiss_signal.connect([&] { ++dismissed; });

    handler().release_windows();
    world().time.advance(0.1);
    EXPECT_FALSE(on_screen("Auto"));
    EXPECT_FALSE(on_screen("Can't decode board"));
    const UIHandlerBridge& bridge = handler().bridge();
    // Every window the bridge holds is gone after the release.
    EXPECT_FALSE(bridge.window() || bridge.bar() || bridge.alert() || bridge.container() || bridge.setting());
    EXPECT_FALSE(g_app_settings.window_shown || g_app_settings.quick_bar_shown);
    EXPECT_FALSE(shell().front_game()->stopped());
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(heard.empty());
}

// name is the test suffix, system the version the device starts with, and handled what the gesture
// library's receive() should return.
struct Version {
    const char* name;
    const char* system;
    bool handled;
};

class Gestures : public Activation, public ::testing::WithParamInterface<Version> {};

// The library loaded into the home screen listens to the gesture-dispatch
// library; below iOS 9 it marks the gesture handled.
TEST_P(Gestures, TheGestureOpensTheScreenAndGivingItUpClosesIt) {
    start(GameType::TOS, {}, 5, GetParam().system);
    world().time.advance(0);
    // Loading registers the listener under kListenerName, which the next assertion checks.
    QNVarnholt::load();
    GestureDispatch* gestures = shell().gesture_dispatch();
    ASSERT_TRUE(gestures && gestures->has_listener(QNVarnholt::kListenerName));
    bool handled = false;
    // receive() runs on the main queue, and the test waits for it to return its handled flag.
    platform::main_queue().run_and_wait([&] { handled = gestures->receive(); });
    EXPECT_EQ(handled, GetParam().handled);
    EXPECT_TRUE(g_app_settings.window_shown);
    // activator-abort gives the gesture up, which closes the panel.
    EXPECT_EQ(act("wait 0.1\nactivator-abort\nwait 0.1\n"), "");
    EXPECT_FALSE(g_app_settings.window_shown);
    EXPECT_FALSE(on_screen("Auto"));
}

// The suite runs for "8.4", expecting handled, and for "9.3.2", expecting not handled. Its names
// are ios8 and ios9.
INSTANTIATE_TEST_SUITE_P(Systems, Gestures,
                         ::testing::Values(Version{"ios8", "8.4", true}, Version{"ios9", "9.3.2", false}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The pixel lambda maps points to pixels at scale 2, so (187.5, 333.5) reads column 375, row 667,
// the screen's centre.
TEST_F(Activation, TheSettingPanelShowsCentredOverTheGame) {
    start(GameType::TOS);
    QNVarnholt::load();
    const std::string file = (root->folder() / "setting.png").string();
    EXPECT_EQ(act("activator\nwait-for Auto\nframe " + file + "\n"), "");
    std::string error;
    // On failure load_png returns an empty matrix and fills error, which the assertion prints.
    const cv::Mat frame = load_png(file, error);
    ASSERT_FALSE(frame.empty()) << error;
    // 375 x 667 points at scale 2; the panel (at least 280 x 460) is centred.
    const auto pixel = [&](double x, double y) { return frame.at<cv::Vec4b>(int(y * 2), int(x * 2)); };
    // A panel of at least 280 x 460 centred on 375 x 667 spans x 47.5 to 327.5 and y 103.5 to
    // 563.5. Each of these three points lies inside it, and each must be white in its first three
    // channels.
    for (const auto& [x, y] : {std::pair{187.5, 333.5}, {60.0, 120.0}, {315.0, 550.0}}) {
        const cv::Vec4b p = pixel(x, y);
        EXPECT_TRUE(p[0] > 240 && p[1] > 240 && p[2] > 240) << "white panel at " << x << ", " << y;
    }
    // These points lie outside that span (x 10 and 365, y 80 and 600), so they show the game and
    // must not be white.
    for (const auto& [x, y] : {std::pair{10.0, 333.5}, {365.0, 333.5}, {187.5, 80.0}, {187.5, 600.0}}) {
        const cv::Vec4b p = pixel(x, y);
        EXPECT_FALSE(p[0] > 240 && p[1] > 240 && p[2] > 240) << "the game at " << x << ", " << y;
    }
}

// slot is the UIHandler handler to call, and gesture is the KeyGesture value expected to open the
// panel for it.
struct Trigger {
    const char* name;
    void (UIHandler::*slot)();
    std::int64_t gesture;
};

class Triggers : public Activation, public ::testing::WithParamInterface<Trigger> {};

// Only the trigger "KeyGesture" names opens the screen; 0 names none.
TEST_P(Triggers, OpenTheScreenOnlyForTheChosenGesture) {
    // Each gesture value from 0 to 3 gets a fresh start with that preference. Gesture 0 matches no
    // slot.
    for (std::int64_t gesture = 0; gesture <= 3; ++gesture) {
        SCOPED_TRACE(gesture);
        start(GameType::TOS, Dictionary{{"KeyGesture", gesture}});
        (handler().*GetParam().slot)();
        // For example, volume_up is paired with 2, so only the run with KeyGesture 2 shows the
        // panel.
        EXPECT_EQ(g_app_settings.window_shown, gesture == GetParam().gesture);
        // The home button closes any panel before the next value is tried.
        handler().handle_home_button();
        EXPECT_FALSE(g_app_settings.window_shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, Triggers,
                         ::testing::Values(Trigger{"three_fingers", &UIHandler::handle_tripple_finger, 1},
                                           Trigger{"volume_up", &UIHandler::handle_volume_up, 2},
                                           Trigger{"volume_down", &UIHandler::handle_volume_down, 3}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// game is the type expected after closing, pad_type is set as the game page would set it, and
// max_depth and decode_tolerance are the expected results.
struct Override {
    const char* name;
    GameType game;
    std::uint8_t pad_type;
    std::uint8_t max_depth;
    std::uint8_t decode_tolerance;
};

class Overrides : public Activation, public ::testing::WithParamInterface<Override> {};

TEST_P(Overrides, BeatThePreferenceFileWhenTheScreenCloses) {
    // PADW is started as PAD. The pad_type set below is what should turn the type into PADW. The
    // preference file gives depth 20 and tolerance 3.
    start(GetParam().game == GameType::PADW ? GameType::PAD : GetParam().game,
          Dictionary{{"KeyMaxDepth", std::int64_t{20}}, {"KeyDecodeTolerance", std::int64_t{3}}});
    handler().activate();
    // The pad type is changed while the panel is up, before Cancel applies the settings.
    g_game_settings.pad.pad_type = GetParam().pad_type; // as the game page sets it
    EXPECT_EQ(act("wait-for Cancel\ntap-title Cancel\n"), "");
    EXPECT_EQ(g_game_settings.game_type, GetParam().game);
    EXPECT_EQ(g_game_settings.preferences.max_depth, GetParam().max_depth);
    EXPECT_EQ(g_game_settings.preferences.decode_tolerance, GetParam().decode_tolerance);
}

// TOS keeps the file's 20 and 3, KMA gets 12 and 8, and PADW keeps depth 20 but gets tolerance 10.
INSTANTIATE_TEST_SUITE_P(Games, Overrides,
                         ::testing::Values(Override{"tos_keeps_the_file", GameType::TOS, 0, 20, 3},
                                           Override{"kma", GameType::KMA, 0, 12, 8},
                                           Override{"padw", GameType::PADW, 3, 20, 10}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

} // namespace
