#pragma once

#include "emulator/render/screenshot-render.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/recording_event_system.h"
#include "qn/platform/virtual/simulated_graphics_services.h"
#include "tweak/model/board-text.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-analysis.h"
#include "tweak/runtime/game-board-init.h"
#include "tweak/runtime/mainloop.h"
#include "tests/runtime/overlay_watch.h"
#include "tweak/runtime/ui-handler-bridge.h"
#include "tweak/runtime/ui-handler.h"

#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qn::test {

// The simulated device of the whole test program: the loop, the interface
// controller and the touch sender live until the program ends and keep the
// queues of the platform they were first used on, so every test shares it.
struct LoopDevice {
    LoopDevice() { graphics.set({platform::graphics::Size{750, 1334}, 2.0f, 0}); }

    platform::simulated::Environment env; // a 375 x 667 point screen at scale 2
    platform::simulated::RecordingEventSystem touches;
    platform::simulated::SimulatedGraphicsServices graphics;
    platform::ScopedServices installed{{.hid_event_system = &touches, .graphics_services = &graphics}};
};

inline LoopDevice& loop_device() {
    static LoopDevice device;
    return device;
}

inline constexpr int kGamePid = 77;
// The game launched again, or a second copy of it: another process.
inline constexpr int kOtherGamePid = kGamePid + 1;

// Brings the game's process `pid` to the front, its screen as it was.
inline void bring_to_front(int pid) {
    loop_device().env.device.change([pid](auto& state) {
        state.front = platform::simulated::SimulatedDevice::Application{pid, "com.madhead.tos", "/var/mobile/tos"};
    });
}

// The routes one of the loop's route signals tells of while it lives.
class RoutesTold {
public:
    explicit RoutesTold(RouteSignals::Signal& signal)
        : connection_(signal.connect([this](const PlannedRoute& route) { routes_.push_back(route); })) {}
    RoutesTold(const RoutesTold&) = delete;
    RoutesTold& operator=(const RoutesTold&) = delete;

    const std::vector<PlannedRoute>& routes() const { return routes_; }

private:
    std::vector<PlannedRoute> routes_;
    boost::signals2::scoped_connection connection_;
};

// A TOS board with six combos to make, none matched yet.
inline constexpr const char* kBoard = R"(
RBGLDH
BGLDHR
RBGLDH
BGLDHR
LDHRBG
)";

// A board in the text form; fails the test on bad text.
inline Overlay board(std::string_view text) {
    Overlay overlay;
    std::string error;
    EXPECT_TRUE(board_text::parse(text, overlay, error)) << error << " in:\n" << text;
    return overlay;
}

// A screen of the game in front with a board on it. Cells of kind 0 show
// the dark background, which no rule reads as a rune.
inline void show_board(const Overlay& overlay) {
    emulator::BoardScene scene;
    scene.game = g_game_settings.game_type;
    scene.screen_class = g_app_settings.screen_class;
    scene.board = overlay;
    for (int c = 0; c < overlay.cols; ++c) {
        for (int r = 0; r < overlay.rows; ++r) {
            if (overlay.runes[c][r].type == RuneType::Unknown) scene.board.runes[c][r] = Rune(RuneType::Heart, PriorityType::Normal, false, true);
        }
    }
    cv::Mat picture = emulator::render_screenshot(scene);
    GameLayout layout = g_game_settings.layout;
    layout.rows = overlay.rows;
    for (int c = 0; c < overlay.cols; ++c) {
        for (int r = 0; r < overlay.rows; ++r) {
            if (overlay.runes[c][r].type != RuneType::Unknown) continue;
            const CellRects rects = cell_rects(layout, c, r);
            const cv::Rect pixels = integral_crop_rect(rects.image, picture.size());
            picture(pixels).setTo(cv::Scalar(24, 24, 24, 255));
        }
    }
    loop_device().env.device.change([&](auto& state) { state.screen_image = picture; });
}

// Runs the loop's world: TOS in front of an unlocked device, the layout of
// the screen, quick searches, nothing on screen.
class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoopDevice& device = loop_device();
        device.env.device.change([](auto& state) { state.locked = false; });
        bring_to_front(kGamePid);
        g_game_settings = GameSettings{};
        g_app_settings = AppSettings{};
        g_app_settings.init();
        GameBoardInit(GameType::NoGame);
        GamePreferences& preferences = g_game_settings.preferences;
        preferences.mainloop_timer = 1.0;
        preferences.algorithm_complexity = 32;
        preferences.max_depth = 8;
        preferences.max_duration = 1.0;
        preferences.min_move = 0.05;
        g_game_settings.setup();
        loop(); // built on this device before anything runs
        watch().clear();
        device.touches.clear();
        // Clear of every screenshot an earlier test cached.
        time().advance(1.0);
    }

    void TearDown() override {
        loop().stop();
        qn::testing::OverlayWatch::close_alerts();
        g_game_settings.preferences.stop_planning_cancel = false;
        time().advance(30.0);
        watch().clear();
    }

    static Mainloop& loop() { return Mainloop::instance(); }
    static qn::testing::OverlayWatch& watch() {
        static qn::testing::OverlayWatch watching;
        return watching;
    }
    static platform::simulated::VirtualTime& time() { return loop_device().env.time; }

    // The texts shown so far, of one kind.
    static std::vector<std::string> shown(UIHandlerBridge::Shown what = UIHandlerBridge::Shown::Tip) {
        std::vector<std::string> texts;
        for (const auto& entry : watch().shown()) {
            if (entry.what == what) texts.push_back(entry.text);
        }
        return texts;
    }
    static long count_shown(const std::string& text) {
        const auto tips = shown();
        return std::count(tips.begin(), tips.end(), text);
    }
    // Runs the device until `text` is shown as a tip (at most `seconds`).
    static bool run_until_tip(const std::string& text, double seconds = 60, long times = 1) {
        return time().run_until([&] { return count_shown(text) >= times; }, seconds);
    }

    // What happened when: tips by their text, "down" and "up" for the finger.
    struct Moment {
        double time;
        std::string what;
    };
    // Runs `begin`, then the device until `done` holds (at most `seconds`),
    // noting the moment of every new tip and finger change.
    static std::vector<Moment> run_noting(const std::function<void()>& begin, const std::function<bool()>& done,
                                          double seconds) {
        std::vector<Moment> moments;
        std::size_t tips = watch().shown().size();
        std::size_t events = loop_device().touches.events().size();
        bool finger_down = false;
        begin();
        time().run_until(
            [&] {
                const auto& entries = watch().shown();
                for (; tips < entries.size(); ++tips) moments.push_back({time().now_seconds(), entries[tips].text});
                const auto touches = loop_device().touches.events();
                for (; events < touches.size(); ++events) {
                    const bool touch = !touches[events].fingers.empty() && touches[events].fingers.front().touch;
                    if (touch != finger_down) moments.push_back({time().now_seconds(), touch ? "down" : "up"});
                    finger_down = touch;
                }
                return done();
            },
            seconds);
        return moments;
    }

    // Finger-down events, each with its time.
    static std::vector<double> finger_downs() {
        std::vector<double> times;
        bool down = false;
        for (const auto& event : loop_device().touches.events()) {
            const bool touch = !event.fingers.empty() && event.fingers.front().touch;
            if (touch && !down) times.push_back(static_cast<double>(event.timestamp) / 1e9);
            down = touch;
        }
        return times;
    }
};

} // namespace qn::test
