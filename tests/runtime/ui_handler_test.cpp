/*
 * Checks the UI handler singleton against a simulated platform environment and an overlay watch
 * that records, in order, each tip, alert and text change that reaches the screen. Each test
 * starts from default game and app settings and subscribes to the handler's three alert signals,
 * which append their names to a list so answer order can be checked. Teardown closes any alert
 * left on screen, because the singleton carries its state from test to test. Calls from another
 * thread start a worker through the simulated clock, advance it by zero, then join before
 * checking.
 */
#include "tweak/runtime/ui-handler.h"

#include "qn/platform/virtual/environment.h"
#include "tweak/interface/preferences.h"
#include "tweak/model/settings.h"
#include "tests/runtime/overlay_watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qn;
using Shown = UIHandlerBridge::Shown;
using Entry = qn::testing::OverlayWatch::Entry;
using platform::plist::Dictionary;
using platform::simulated::SimulatedDevice;
using ::testing::ElementsAre;

class UIHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both globals go back to their defaults here, since the handler itself is never rebuilt
        // between tests.
        g_game_settings = GameSettings{};
        g_app_settings = AppSettings{};
        // A scoped_connection disconnects when it is destroyed, so these lambdas, which capture
        // this, stop being called once the fixture is gone.
        connections.push_back(handler().alert_confirm_signal.connect([this] { signals.push_back("confirm"); }));
        connections.push_back(handler().alert_cancel_signal.connect([this] { signals.push_back("cancel"); }));
        connections.push_back(handler().alert_dismiss_signal.connect([this] { signals.push_back("dismiss"); }));
    }
    void TearDown() override {
        // An alert left open would make the next test's first alert a text change rather than a
        // new alert.
        qn::testing::OverlayWatch::close_alerts();
    }

    static UIHandler& handler() { return UIHandler::instance(); }

    platform::simulated::Environment env;
    qn::testing::OverlayWatch watch;
    std::vector<boost::signals2::scoped_connection> connections;
    std::vector<std::string> signals;
};

TEST_F(UIHandlerTest, TipFromAnotherThreadIsOnScreenWhenTheCallReturns) {
    std::size_t shown_on_return = 0;
    std::thread worker = env.time.start_worker([&] {
        handler().show_tip_message("Decoding...");
        // This is read inside the worker right after the call, so the count shows what was on
        // screen before show_tip_message returned, not after the join.
        shown_on_return = watch.shown().size();
    });
    env.time.advance(0);
    worker.join();
    EXPECT_EQ(shown_on_return, 1u);
    EXPECT_THAT(watch.shown(), ElementsAre(Entry{Shown::Tip, "Decoding..."}));
}

TEST_F(UIHandlerTest, AnAlertOfTheSameKindOnlyChangesItsText) {
    handler().show_alert_message("first");
    handler().show_alert_message("second");
    handler().show_alert_and_confirm_message("confirm first");
    handler().show_alert_and_confirm_message("confirm second");
    // The third call is a confirm alert, a different kind, so it opens a new entry; only the
    // second and fourth calls become AlertText updates.
    EXPECT_THAT(watch.shown(),
                ElementsAre(Entry{Shown::Alert, "first"}, Entry{Shown::AlertText, "second"},
                            Entry{Shown::ConfirmAlert, "confirm first"}, Entry{Shown::AlertText, "confirm second"}));
    // Showing an alert also sets window_shown.
    EXPECT_TRUE(g_app_settings.window_shown);
}

TEST_F(UIHandlerTest, AnsweringAnAlertSignalsThenClosesIt) {
    struct Case {
        int button;
        const char* signal;
    };
    // Button 0 answers cancel and button 1 confirm. Each case expects its own signal followed by
    // dismiss, and leaves no alert open, so the next case starts from a clean screen.
    for (const Case c : {Case{0, "cancel"}, Case{1, "confirm"}}) {
        signals.clear();
        handler().show_alert_and_confirm_message("route?");
        qn::testing::OverlayWatch::press_alert_button(c.button);
        EXPECT_THAT(signals, ElementsAre(c.signal, "dismiss"));
        EXPECT_FALSE(g_app_settings.window_shown);
        EXPECT_FALSE(qn::testing::OverlayWatch::alert_shown());
    }
    // Closed, so the next message opens a new alert.
    handler().show_alert_and_confirm_message("again");
    EXPECT_EQ(watch.shown().back(), (Entry{Shown::ConfirmAlert, "again"}));
}

TEST_F(UIHandlerTest, AnAlertWhileAScreenIsUpIsANewAlert) {
    g_app_settings.window_shown = true; // a setting screen, as far as the flags tell
    // The flag is already set but no alert is open, so the handler still opens a new Alert rather
    // than changing text.
    handler().show_alert_message("over the screen");
    EXPECT_THAT(watch.shown(), ElementsAre(Entry{Shown::Alert, "over the screen"}));
}

TEST_F(UIHandlerTest, SetAlertMessageTitlesTheAlertOnScreenFromAnyThread) {
    // With no alert open, a title has nowhere to go and the watch stays empty.
    handler().set_alert_message("nobody to tell");
    EXPECT_TRUE(watch.shown().empty());
    handler().show_alert_message("Board was changed");
    std::thread worker = env.time.start_worker([] { handler().set_alert_message("Mainloop"); });
    env.time.advance(0);
    worker.join();
    // The message still comes from show_alert_message; the worker's call changed only the title.
    const QNAlertView::Ref& alert = handler().bridge().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Mainloop");
    EXPECT_EQ(alert->message(), "Board was changed");
}

TEST_F(UIHandlerTest, ShowAndHideInterfacePutUpAndTakeAwayTheQuickBar) {
    handler().show_interface();
    // The window is held so the second show_interface can be checked for a new window by pointer.
    const std::shared_ptr<QNWindow> window = handler().bridge().window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(handler().bridge().bar());
    EXPECT_TRUE(g_app_settings.quick_bar_shown);
    handler().show_interface();
    EXPECT_EQ(handler().bridge().window(), window) << "shown once";

    // Hiding clears the window, the bar and the quick_bar_shown flag together.
    handler().hide_interface();
    EXPECT_FALSE(handler().bridge().window());
    EXPECT_FALSE(handler().bridge().bar());
    EXPECT_FALSE(g_app_settings.quick_bar_shown);
}

TEST_F(UIHandlerTest, SetupCopiesThePreferencesAndAppliesTheGameOverrides) {
    struct Case {
        const char* bundle;
        GameType game;
        std::uint8_t max_depth;
        std::uint8_t decode_tolerance;
        std::uint8_t min_combo;
        bool dynamic_analysis;
        bool stable_combo;
    };
    // The bundle id picks the game type. The first two rows keep the depth, tolerance and minimum
    // combo from the preferences. The third overrides them to 12, 8 and 0 and turns on
    // stable_combo. Only the second turns on dynamic_analysis.
    const Case cases[] = {
        {"com.madhead.tos", GameType::TOS, 20, 3, 4, false, false},
        {"jp.gungho.pad", GameType::PAD, 20, 3, 4, true, false},
        {"com.example.killmeagain", GameType::KMA, 12, 8, 0, false, true},
    };
    // One preference set serves all cases, so the timer, language and cancel flag must come
    // through the same for every game.
    app_preference().setContent(Dictionary{
        {"KeyMainloopTimer", 2.5}, {"KeyMaxDepth", std::int64_t{20}}, {"KeyDecodeTolerance", std::int64_t{3}},
        {"KeyMinCombo", std::int64_t{4}}, {"KeyStopPanningCancel", true}, {"KeyLanguage", std::string("ja")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle);
        g_game_settings = GameSettings{};
        // Set before every setup so the test can see setup clear it whatever the game.
        g_game_settings.replan_at_route_end = true;
        env.device.change([&](SimulatedDevice::State& s) { s.front = SimulatedDevice::Application{9, c.bundle, ""}; });
        handler().setup();
        const GamePreferences& p = g_game_settings.preferences;
        EXPECT_EQ(g_game_settings.game_type, c.game);
        EXPECT_EQ(p.mainloop_timer, 2.5);
        EXPECT_EQ(p.language, LanguageType::Japanese);
        EXPECT_TRUE(p.stop_planning_cancel);
        EXPECT_EQ(p.max_depth, c.max_depth);
        EXPECT_EQ(p.decode_tolerance, c.decode_tolerance);
        EXPECT_EQ(p.min_combo, c.min_combo);
        EXPECT_EQ(g_game_settings.dynamic_analysis, c.dynamic_analysis);
        EXPECT_EQ(g_game_settings.stable_combo, c.stable_combo);
        EXPECT_FALSE(g_game_settings.replan_at_route_end);
    }
}

} // namespace
