// The device window under SDL's offscreen video driver, on the host's main
// queue and the real clock, as qn-device runs it: mouse and key events
// pushed to the window, what the game and the written frames show checked.
#include "emulator/emulated-device.h"
#include "emulator/qn-device/device-session.h"
#include "emulator/qn-device/device-window.h"
#include "emulator/qn-device/script.h"
#include "emulator/render/screenshot-render.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/virtual/temporary_device_root.h"
#include "tweak/runtime/qnvarnholt.h"
#include "tweak/runtime/ui-handler.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;

// The emulated device with TOS in front, the assistant loaded, the
// session watching, and the window open, at one desktop pixel a screen
// pixel unless told otherwise.
class DeviceWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        cv::setNumThreads(0);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // SDL's own renderer and window surface rather than OpenGL through
        // Mesa, whose driver keeps allocations for the life of the process.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    }

    void SetUp() override {
        ASSERT_TRUE(device.shell.launch(GameType::TOS));
        // As the code-injection framework loads the assistant into the home screen.
        platform::main_queue().run_and_wait([] { QNVarnholt::load(); });
        ASSERT_EQ(session.start(false), "");
        std::string error;
        window = DeviceWindow::open(
            device.shell, WindowOptions{.pixel_exact = pixel_exact(), .frames = root.folder()},
            [this] { return !session.poll() && session.loop_started(); },
            [this](const std::string& line) { said.push_back(line); }, error);
        ASSERT_TRUE(window) << error;
    }

    virtual bool pixel_exact() const { return true; }

    void TearDown() override {
        // The setting screen, if up, closes before the device goes.
        platform::main_queue().run_and_wait([] { UIHandler::instance().deactivate(); });
    }

    // Whether the game counted a turn within a few seconds.
    bool turn_counted() {
        const auto game = device.shell.front_game();
        for (int i = 0; i < 60 && game->turns().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return !game->turns().empty();
    }

    // Where a screen point shows in the window.
    int window_at(double points) { return static_cast<int>(points * device.shell.screen().scale * window->scale()); }

    void push_mouse(Uint32 type, const Point& point) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = window_at(point.x);
            event.motion.y = window_at(point.y);
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = window_at(point.x);
            event.button.y = window_at(point.y);
        }
        SDL_PushEvent(&event);
    }

    void push_key(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        SDL_PushEvent(&event);
    }

    // The window takes what was pushed, then shows the screen for a while.
    void take_then_show(double seconds) {
        ASSERT_TRUE(window->take_input(runner));
        window->show_for(seconds);
    }

    // The frame the frame key writes next, read back.
    cv::Mat frame_by_key() {
        const std::size_t before = said.size();
        push_key(SDLK_f);
        take_then_show(0);
        if (said.size() != before + 1 || !said.back().starts_with("wrote ")) return {};
        std::string error;
        return emulator::load_png(said.back().substr(6), error);
    }

    // The colour the window shows at a window point, as last presented.
    cv::Vec4b shown_at(int x, int y) {
        SDL_Window* shown = nullptr;
        // The only window SDL has.
        for (Uint32 id = 1; !shown && id < 64; ++id) shown = SDL_GetWindowFromID(id);
        SDL_Surface* surface = shown ? SDL_GetWindowSurface(shown) : nullptr;
        if (!surface || x >= surface->w || y >= surface->h) return {};
        Uint32 pixel = 0;
        SDL_LockSurface(surface);
        std::memcpy(&pixel, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
        SDL_UnlockSurface(surface);
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(pixel, surface->format, &r, &g, &b);
        return {r, g, b, 255};
    }

    platform::simulated::TemporaryDeviceRoot root;
    EmulatedDevice device{DeviceConfig{.seed = 7}};
    std::vector<std::string> said;
    DeviceSession session{device.shell, SessionOptions{}, [this](const std::string& line) { said.push_back(line); }};
    std::unique_ptr<DeviceWindow> window;
    ScriptRunner runner{device.shell, [this](double seconds) { window->show_for(seconds); }};
};

// Pixel-exact, and fitted to the offscreen driver's 1024 x 768 desktop.
class DeviceWindowScales : public DeviceWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    bool pixel_exact() const override { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Window, DeviceWindowScales, ::testing::Bool(),
                         [](const auto& scale) { return scale.param ? "pixel_exact" : "fitted"; });

TEST_P(DeviceWindowScales, AMouseDragMovesRunesOfTheGame) {
    EXPECT_EQ(window->scale() == 1, GetParam()) << "the screen is taller than the desktop";
    const auto game = device.shell.front_game();
    const RuneGrid before = game->board();
    // From cell (0, 0) of the board across to cell (2, 0): two swaps.
    push_mouse(SDL_MOUSEBUTTONDOWN, Point(31, 334));
    take_then_show(0.05);
    for (const double x : {60.0, 95.0, 125.0, 156.0}) {
        push_mouse(SDL_MOUSEMOTION, Point(x, 334));
        take_then_show(0.05);
    }
    push_mouse(SDL_MOUSEBUTTONUP, Point(156, 334));
    take_then_show(0);
    ASSERT_TRUE(turn_counted());
    EXPECT_EQ(game->turns().size(), 1u) << "one drag, one turn";
    EXPECT_NE(game->board(), before);
}

// Pixel-exact, the screen is taller than the offscreen desktop: the
// window begins on it, and the run says how much lies off it.
TEST_P(DeviceWindowScales, AWindowLargerThanTheDesktopSaysWhatLiesOffIt) {
    const auto told =
        std::find_if(said.begin(), said.end(), [](const std::string& line) { return line.starts_with("window: "); });
    if (!GetParam()) {
        EXPECT_EQ(told, said.end()) << "a fitted window fits";
        return;
    }
    ASSERT_NE(told, said.end());
    EXPECT_EQ(*told, "window: 750 x 1334 pixels do not fit the desktop's 1024 x 768: its top left corner is on the "
                     "desktop, 566 rows at its foot off it (without --pixel-exact it is scaled to fit)");
}

// The window draws when the screen changes, and only then: what it shows
// follows the screen.
TEST_F(DeviceWindowTest, WhatTheWindowShowsFollowsTheScreen) {
    const cv::Point panel(300, 900);
    const cv::Vec4b white(255, 255, 255, 255);
    window->show_for(0.2);
    EXPECT_NE(shown_at(panel.x, panel.y), white) << "a rune of the board";
    push_key(SDLK_a);
    take_then_show(0.5);
    EXPECT_EQ(shown_at(panel.x, panel.y), white) << "the setting screen's panel";
}

TEST_F(DeviceWindowTest, TheGestureKeyOpensTheSettingScreenAsTheFrameKeyShows) {
    // Two points inside the setting screen's panel, over the board.
    const std::vector<cv::Point> panel = {{300, 900}, {600, 880}};
    const cv::Vec4b white(255, 255, 255, 255);

    const cv::Mat game = frame_by_key();
    ASSERT_FALSE(game.empty());
    for (const cv::Point& at : panel) EXPECT_NE(game.at<cv::Vec4b>(at), white) << "a rune of the board at " << at;

    push_key(SDLK_a);
    take_then_show(0.5);
    const cv::Mat setting = frame_by_key();
    ASSERT_FALSE(setting.empty());
    for (const cv::Point& at : panel) EXPECT_EQ(setting.at<cv::Vec4b>(at), white) << "the panel at " << at;
    EXPECT_NE(said[said.size() - 2], said.back()) << "each frame a file of its own";
}

TEST_F(DeviceWindowTest, KeysPressTheButtonsAndTouchWithThreeFingersAtThePointer) {
    struct Case {
        SDL_Keycode key;
        const char* heard;
    };
    push_mouse(SDL_MOUSEMOTION, Point(187, 500));
    for (const Case& c : {Case{SDLK_h, "home key"}, Case{SDLK_UP, "volume up"}, Case{SDLK_DOWN, "volume down"},
                          Case{SDLK_t, "three-finger touch"}}) {
        said.clear();
        push_key(c.key);
        take_then_show(0.1);
        EXPECT_NE(std::find(said.begin(), said.end(), c.heard), said.end()) << c.heard;
    }
}

TEST_F(DeviceWindowTest, ClosingLiftsAFingerLeftDown) {
    push_mouse(SDL_MOUSEBUTTONDOWN, Point(31, 334));
    push_mouse(SDL_MOUSEMOTION, Point(95, 334));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(window->take_input(runner));
    EXPECT_FALSE(window->is_open());
    EXPECT_TRUE(turn_counted()) << "the drag ended as the window closed";
}

} // namespace
