#include "tests/emulator/device_fixture.h"

#include "qn/platform/ui/button.h"
#include "qn/platform/ui/screen.h"
#include "qn/platform/ui/window.h"

#include <memory>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;
namespace ui = qn::platform::ui;
using qn::emulator::testing::DeviceTest;
using qn::emulator::testing::Phase;
using qn::emulator::testing::touch;

// A full-screen window that takes touches only where a view of its own is hit.
class PassThroughWindow : public ui::Window {
public:
    using Window::Window;
    ui::View* hit_test(ui::Point point, const ui::Event* event) override {
        ui::View* hit = Window::hit_test(point, event);
        return hit == this ? nullptr : hit;
    }
};

class WindowRouting : public DeviceTest {
protected:
    void SetUp() override {
        start({.seed = 47});
        shell().launch(GameType::TOS);
        game = shell().front_game();
        geometry = *game->geometry();
        overlay = std::make_shared<PassThroughWindow>(ui::main_screen_bounds());
        overlay->set_level(ui::window_level::status_bar - 10);
        // Over cell (1, 0) of the board.
        const Point cell = geometry.centre({1, 0});
        button = std::make_shared<ui::Button>(ui::Rect{cell.x - 20, cell.y - 20, 40, 40});
        button->set_background_colour(ui::Colour{1, 0, 0, 1});
        button->add_target(ui::ControlEvent::touch_up_inside, [this](ui::Control&, const ui::Event*) { ++presses; });
        overlay->add_subview(button);
        overlay->show();
        environment.time.advance(0);
    }

    std::shared_ptr<EmulatedGame> game;
    BoardGeometry geometry;
    std::shared_ptr<PassThroughWindow> overlay;
    std::shared_ptr<ui::Button> button;
    int presses = 0;
};

TEST_F(WindowRouting, ATapOnAnEmptyAreaOfAPassThroughWindowReachesTheGame) {
    touch(Phase::began, geometry.centre({3, 2}));
    EXPECT_FALSE(game->at_rest()) << "the game holds the rune under the finger";
    touch(Phase::ended, geometry.centre({3, 2}));
    EXPECT_TRUE(game->at_rest());
    EXPECT_EQ(presses, 0);
}

TEST_F(WindowRouting, ATapOnAControlOfTheWindowStaysWithTheWindow) {
    touch(Phase::began, geometry.centre({1, 0}));
    EXPECT_TRUE(game->at_rest()) << "no rune picked up under the button";
    EXPECT_TRUE(button->highlighted());
    // The finger stays with the button even when it slides onto the board.
    touch(Phase::moved, geometry.centre({2, 0}));
    touch(Phase::ended, geometry.centre({1, 0}));
    EXPECT_TRUE(game->at_rest());
    EXPECT_TRUE(game->turns().empty());
    EXPECT_EQ(presses, 1);
}

TEST_F(WindowRouting, AHiddenOrKilledWindowTakesNoTouch) {
    overlay->set_hidden(true);
    environment.time.advance(0);
    touch(Phase::began, geometry.centre({1, 0}));
    EXPECT_FALSE(game->at_rest());
    touch(Phase::ended, geometry.centre({1, 0}));

    // A window of a game process leaves with the process.
    std::shared_ptr<ui::Window> banner;
    {
        platform::ScopedServices in_game(
            platform::Services{.window_server = &shell().window_server(shell().pid_of("com.madhead.tos"))});
        banner = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    }
    banner->show();
    environment.time.advance(0);
    touch(Phase::began, geometry.centre({3, 2}));
    touch(Phase::ended, geometry.centre({3, 2}));
    EXPECT_TRUE(game->turns().empty()) << "the banner window took the tap";
    shell().signal(shell().pid_of("com.madhead.tos"), platform::ProcessSignal::kill);
    EXPECT_FALSE(shell().windows().shows_windows());
}

TEST_F(WindowRouting, ScreenshotsShowTheWindowsOverTheGame) {
    const Point on_button = geometry.centre({1, 0});
    const cv::Mat shown = shell().screenshot();
    const cv::Vec4b pixel = shown.at<cv::Vec4b>(static_cast<int>(on_button.y * 2), static_cast<int>(on_button.x * 2));
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);

    // Where the window shows nothing, the game's own screen (give or take its noise).
    overlay->set_hidden(true);
    const cv::Mat game_only = shell().screenshot();
    const Point elsewhere = geometry.centre({4, 3});
    const auto at = [&](const cv::Mat& image) {
        return image.at<cv::Vec4b>(static_cast<int>(elsewhere.y * 2), static_cast<int>(elsewhere.x * 2));
    };
    for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(at(shown)[channel], at(game_only)[channel], 12);
}

} // namespace
