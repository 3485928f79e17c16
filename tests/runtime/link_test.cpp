/*
 * Tests two links of the tweak runtime on an emulated device: SystemListener turning hardware keys
 * and touches into signals, and QNServer talking with a client over the system-wide notification
 * centre and the general pasteboard. LinkTest starts the device with debug logging on at level 1
 * and an empty log, so logged() sees only lines written by the test itself. HardwareTriggers
 * records the name of every listener signal fired, and NotificationLink records every server
 * notification with its user info. Most tests advance virtual time by zero so that queued events
 * are delivered before anything is checked.
 */
#include "tests/emulator/device_fixture.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/link-names.h"
#include "qn/platform/notification_center.h"
#include "qn/platform/pasteboard.h"
#include "tests/runtime/overlay_watch.h"
#include "tweak/interface/preferences.h"
#include "tweak/runtime/qn-server.h"
#include "tweak/runtime/system-listener.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/ui-handler.h"

#include <boost/signals2/connection.hpp>
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;
using platform::NotificationCenter;
using qn::emulator::testing::DeviceTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The system's log at every level, on the emulated device.
class LinkTest : public DeviceTest {
protected:
    // Logging is switched on after start() and the log is cleared last, so lines written while the
    // device starts never reach logged().
    void start_device(DeviceConfig config = {}) {
        start(std::move(config));
        fundamental::Debug::instance().set_level(1);
        fundamental::Debug::instance().set_enable(true);
        environment.log.clear();
    }
    void TearDown() override {
        // Debug is a process-wide instance, so it is switched off here and does not stay enabled
        // for later tests.
        fundamental::Debug::instance().set_enable(false);
        watch.clear();
    }

    qn::testing::OverlayWatch watch;

    // Log lines holding `text`.
    std::vector<std::string> logged(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& line : environment.log.lines()) {
            // Keeps only what follows the first ": ", so expectations compare the message text
            // without the part written before it.
            if (line.find(text) != std::string::npos) found.push_back(line.substr(line.find(": ") + 2));
        }
        return found;
    }
};

class HardwareTriggers : public LinkTest {
protected:
    void SetUp() override {
        start_device();
        // Emplaced only after the device has started; it is held in an optional so that a test can
        // destroy it part way through.
        listener.emplace();
        // Builds one recording slot per name; `what` points to a string literal, which outlives
        // every connection.
        const auto heard = [this](const char* what) { return [this, what] { signals.push_back(what); }; };
        connections.emplace_back(listener->home_button_signal.connect(heard("home")));
        connections.emplace_back(listener->tripple_finger_signal.connect(heard("three fingers")));
        connections.emplace_back(listener->volume_up_signal.connect(heard("volume up")));
        connections.emplace_back(listener->volume_down_signal.connect(heard("volume down")));
    }

    std::optional<SystemListener> listener;
    // Declared after `listener`, so these connections are destroyed and disconnected before the
    // listener itself is destroyed.
    std::vector<boost::signals2::scoped_connection> connections;
    std::vector<std::string> signals;
};

TEST_F(HardwareTriggers, EachKeySignalsWhenItGoesDownAndOnlyLogsWhenItComesUp) {
    struct Case {
        HardwareButton button;
        const char* signal;
        const char* down_line;
        const char* up_line;
    };
    // Each case pairs a key with its signal name and the two log lines expected for its press and
    // its release.
    for (const Case& c : {Case{HardwareButton::volume_up, "volume up", "keyboard 12 233 1 0", "keyboard 12 233 0 0"},
                          Case{HardwareButton::volume_down, "volume down", "keyboard 12 234 1 0", "keyboard 12 234 0 0"},
                          Case{HardwareButton::home, "home", "keyboard 12 64 1 0", "keyboard 12 64 0 0"}}) {
        signals.clear();
        environment.log.clear();
        shell().button(c.button, true);
        // Advancing by zero runs the work already queued without moving the clock, so the signal
        // is seen before the release.
        environment.time.advance(0);
        EXPECT_THAT(signals, ElementsAre(c.signal));
        shell().button(c.button, false);
        environment.time.advance(0);
        EXPECT_THAT(signals, ElementsAre(c.signal)) << "nothing more on the way up";
        EXPECT_THAT(logged("keyboard"), ElementsAre(c.down_line, c.up_line));
    }
}

TEST_F(HardwareTriggers, OnlyATouchOfExactlyThreeFingersSignals) {
    const platform::Screen screen = shell().screen();
    const auto fingers = [](int count) {
        std::vector<Point> points;
        // Places the fingers 60 points apart along y = 300; three fingers land at x = 40, 100 and
        // 160.
        for (int i = 0; i < count; ++i) points.emplace_back(40.0 + 60 * i, 300);
        return points;
    };
    // Touches of two, four and five fingers, each with a full down and up, must all pass without a
    // signal.
    for (const int count : {2, 4, 5}) {
        platform::hid_event_system().dispatch(fingers_event(FingerPhase::down, fingers(count), screen));
        platform::hid_event_system().dispatch(fingers_event(FingerPhase::up, fingers(count), screen));
    }
    environment.time.advance(0);
    EXPECT_THAT(signals, IsEmpty());

    platform::hid_event_system().dispatch(fingers_event(FingerPhase::down, fingers(3), screen));
    // No finger-up follows this time, so the one signal can only have come from the three-finger
    // down.
    platform::hid_event_system().dispatch(fingers_event(FingerPhase::move, fingers(3), screen));
    environment.time.advance(0);
    EXPECT_THAT(signals, ElementsAre("three fingers")) << "a move has no touch bit";
    EXPECT_THAT(logged("tripple"), ElementsAre("handle event tripple finger"));
}

TEST_F(HardwareTriggers, ASlotThatThrowsIsLoggedAndTheNextEventStillArrives) {
    // A second volume-up slot, connected after the recorder, throws; the home press queued behind
    // it must still be delivered.
    connections.emplace_back(listener->volume_up_signal.connect([] { throw std::runtime_error("slot failed"); }));
    shell().button(HardwareButton::volume_up, true);
    shell().button(HardwareButton::home, true);
    environment.time.advance(0);
    EXPECT_THAT(signals, ElementsAre("volume up", "home"));
    EXPECT_THAT(logged("slot failed"), ::testing::SizeIs(1));
}

TEST_F(HardwareTriggers, AListenerGoneHearsNothing) {
    // Destroying the listener disconnects it, so the later home press has nothing to reach; the
    // log keeps its constructor and destructor lines.
    listener.reset();
    shell().button(HardwareButton::home, true);
    environment.time.advance(0);
    EXPECT_THAT(signals, IsEmpty());
    EXPECT_THAT(logged("SystemListener"), ElementsAre("SystemListener", "~SystemListener"));
}

// A client of the link: observes what the tweak library posts on the
// system-wide centre, as the client library does.
class NotificationLink : public LinkTest {
protected:
    void SetUp() override {
        start_device();
        // The server is bound before the observers are added, so the client notifications it posts
        // in the tests are heard.
        QNServer::instance().bind();
        center = platform::distributed_notification_center();
        for (const char* name : {link::kServerActivate, link::kServerDeactivate, link::kServerInformation}) {
            observers.push_back(center->add_observer(name, [this](const std::string& posted, const NotificationCenter::UserInfo& info) {
                received.push_back({posted, info});
            }));
        }
    }

    // The client's command: the text in the pasteboard, then the post.
    void send_command(const std::string& text) {
        // The text goes in first because the server reads the pasteboard when it handles the
        // command notification.
        platform::general_pasteboard().set_text(text);
        center->post(link::kClientCommand);
    }
    bool opened() const {
        const auto& shown = watch.shown();
        // Only the most recent shown entry counts, which is why the loop in the tests clears the
        // watch before each command.
        return !shown.empty() && shown.back().what == UIHandlerBridge::Shown::BannerOpened;
    }

    struct Received {
        std::string name;
        NotificationCenter::UserInfo info;
    };
    NotificationCenter* center = nullptr;
    std::vector<std::unique_ptr<platform::Subscription>> observers;
    std::vector<Received> received;
};

TEST_F(NotificationLink, TheClientHearsActivateWithThePreferencesDeactivateAndInformation) {
    QNPreferences& preferences = app_preference();
    ASSERT_TRUE(preferences.initUserDefault());
    auto content = *preferences.content();
    content["KeyFillAD"] = true;
    // An unrelated key shows that activate sends the whole preferences dictionary, not only the
    // keys it knows.
    content["AnotherKey"] = "kept";
    preferences.setContent(content);

    QNServer& server = QNServer::instance();
    server.notify_client_activate();
    server.notify_client_deactivate();
    server.notify_client_information("server", "receive vpon");
    server.notify_client_information("server", "");

    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0].name, "com.norvel.qnvarnholt.server.activate");
    EXPECT_EQ(received[0].info, content) << "the whole dictionary, other keys included";
    EXPECT_EQ(received[1].name, "com.norvel.qnvarnholt.server.deactivate");
    EXPECT_FALSE(received[1].info);
    EXPECT_EQ(received[2].name, "com.norvel.qnvarnholt.server.information");
    EXPECT_EQ(received[2].info, (platform::plist::Dictionary{{"category", "server"}, {"message", "receive vpon"}}));
    EXPECT_EQ(received[3].info, (platform::plist::Dictionary{{"category", "server"}})) << "an empty message gives no entry";
    EXPECT_THAT(logged("notify_client_activate"), ElementsAre("notify_client_activate"));
}

TEST_F(NotificationLink, EveryOpenAdCommandOpensTheBannerAndEmptiesThePasteboard) {
    // The third text merely contains "ad.open", yet it still opens the banner; it is logged as the
    // bare "ad.open".
    for (const char* command : {"ad.open.vpon", "ad.open.admob", "later ad.open.other"}) {
        watch.clear();
        send_command(command);
        EXPECT_TRUE(opened()) << command;
        EXPECT_EQ(platform::general_pasteboard().text(), "") << command;
    }
    EXPECT_THAT(logged("ad.open"), ElementsAre("ad.open.vpon", "ad.open.admob", "ad.open"))
        << "an unknown command is not logged as it came";
}

TEST_F(NotificationLink, AnyOtherTextDoesNothingAndStaysForTheUser) {
    // Text with no "ad.open" in it leaves the banner closed and the pasteboard untouched, and is
    // never written to the log.
    send_command("my copied password");
    EXPECT_FALSE(opened());
    EXPECT_EQ(platform::general_pasteboard().text(), "my copied password");
    EXPECT_THAT(logged("password"), IsEmpty());
    EXPECT_THAT(logged("handle_client_command"), ::testing::SizeIs(1));
}

TEST_F(NotificationLink, TheClientsLaunchIsOnlyLogged) {
    center->post(link::kClientLaunching);
    EXPECT_THAT(logged("handle_client_did_launching"), ::testing::SizeIs(1));
    EXPECT_THAT(watch.shown(), IsEmpty());
}

// Builds its own environment and device with no notification centre, outside the fixture, so each
// call finds no centre to use.
TEST(NotificationLinkWithoutCentre, EveryCallOnlyLogsThatTheCentreIsMissing) {
    platform::simulated::Environment environment;
    platform::simulated::TemporaryDeviceRoot root;
    EmulatedDevice device({.notification_center = false});
    fundamental::Debug::instance().set_level(1);
    fundamental::Debug::instance().set_enable(true);
    QNServer& server = QNServer::instance();
    server.bind();
    server.notify_client_activate();
    server.notify_client_deactivate();
    server.notify_client_information("server", "open admob");
    // Logging is switched off before the count so that the test leaves the shared Debug instance
    // disabled.
    fundamental::Debug::instance().set_enable(false);
    int missing = 0;
    for (const std::string& line : environment.log.lines()) missing += line.ends_with("can't use notification center");
    // Four lines: one from bind and one from each of the three notify calls.
    EXPECT_EQ(missing, 4);
}

} // namespace
