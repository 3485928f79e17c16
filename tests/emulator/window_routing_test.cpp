/*
 * Checks how touches and screenshots treat the OverlayTest fixture's overlay window against the
 * game beneath it and against other windows. Each test sends touches through the fixture's touch
 * helper at the centres of board cells taken from geometry. It then reads the outcome from the
 * game's state, the fixture's presses counter or a screenshot from the shell. Windows owned by the
 * game are built inside a ScopedServices block that installs the game process's window server,
 * which ties them to that process rather than to the home screen. Screenshots are sampled at twice
 * the point coordinates, row from y and column from x, comparing only the first three channels.
 */
#include "tests/emulator/overlay_fixture.h"

namespace {

using namespace qn;
using namespace qn::emulator;
namespace ui = qn::platform::ui;
using qn::emulator::testing::Phase;
using qn::emulator::testing::touch;
using WindowRouting = qn::emulator::testing::OverlayTest;

// Cell {3, 2} holds no control of the overlay, so the touch passes through the window and the game
// picks up the rune there; presses stays 0 because no control was hit.
TEST_F(WindowRouting, ATapOnAnEmptyAreaOfAPassThroughWindowReachesTheGame) {
    touch(Phase::began, geometry.centre({3, 2}));
    EXPECT_FALSE(game->at_rest()) << "the game holds the rune under the finger";
    touch(Phase::ended, geometry.centre({3, 2}));
    EXPECT_TRUE(game->at_rest());
    EXPECT_EQ(presses, 0);
}

// Cell {1, 0} is the button's cell: the game must stay at rest while the finger is down, which
// shows the touch never reached it.
TEST_F(WindowRouting, ATapOnAControlOfTheWindowStaysWithTheWindow) {
    touch(Phase::began, geometry.centre({1, 0}));
    EXPECT_TRUE(game->at_rest()) << "no rune picked up under the button";
    EXPECT_TRUE(button->highlighted());
    // The finger stays with the button even when it slides onto the board.
    touch(Phase::moved, geometry.centre({2, 0}));
    // Lifting the finger back over the button counts one press, and the slide across the board
    // made no turn.
    touch(Phase::ended, geometry.centre({1, 0}));
    EXPECT_TRUE(game->at_rest());
    EXPECT_TRUE(game->turns().empty());
    EXPECT_EQ(presses, 1);
}

TEST_F(WindowRouting, AHiddenOrKilledWindowTakesNoTouch) {
    // With the overlay hidden, the same button cell passes the touch to the game, which then holds
    // a rune.
    overlay->set_hidden(true);
    environment.time.advance(0);
    touch(Phase::began, geometry.centre({1, 0}));
    EXPECT_FALSE(game->at_rest());
    touch(Phase::ended, geometry.centre({1, 0}));

    // A window of a game process leaves with the process.
    std::shared_ptr<ui::Window> banner;
    {
        // The window is created while the game's window server is installed, so it belongs to the
        // game's process; the shared pointer keeps it alive after the block ends.
        platform::ScopedServices in_game(
            platform::Services{.window_server = &shell().window_server(shell().pid_of("com.madhead.tos"))});
        // The rect covers the whole 375 x 667 screen, so the tap on an empty overlay cell lands on
        // this window instead of the game.
        banner = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    }
    banner->show();
    environment.time.advance(0);
    touch(Phase::began, geometry.centre({3, 2}));
    touch(Phase::ended, geometry.centre({3, 2}));
    EXPECT_TRUE(game->turns().empty()) << "the banner window took the tap";
    // Killing the game process must leave no window on screen, even though the test still holds
    // the banner's shared pointer.
    shell().signal(shell().pid_of("com.madhead.tos"), platform::ProcessSignal::kill);
    EXPECT_FALSE(shell().windows().shows_windows());
}

TEST_F(WindowRouting, TheHomeScreensWindowsLieAboveAnAppsWindowsWhateverTheirLevels) {
    // A game's full-screen banner window just below the alert level, green.
    std::shared_ptr<ui::Window> banner;
    {
        platform::ScopedServices in_game(
            platform::Services{.window_server = &shell().window_server(shell().pid_of("com.madhead.tos"))});
        banner = std::make_shared<ui::Window>(ui::main_screen_bounds());
    }
    // One level below alert, the banner still lies under the home screen's overlay, which the
    // screenshot and the taps below check.
    banner->set_level(ui::window_level::alert - 1);
    banner->set_background_colour(ui::Colour{0, 1, 0, 1});
    banner->show();
    environment.time.advance(0);

    const Point on_button = geometry.centre({1, 0});
    const Point elsewhere = geometry.centre({4, 3});
    const cv::Mat shown = shell().screenshot();
    const auto colour = [&](const Point& point) {
        const cv::Vec4b pixel = shown.at<cv::Vec4b>(static_cast<int>(point.y * 2), static_cast<int>(point.x * 2));
        return cv::Vec3b(pixel[0], pixel[1], pixel[2]);
    };
    EXPECT_EQ(colour(on_button), cv::Vec3b(255, 0, 0)) << "the overlay's button over the banner";
    EXPECT_EQ(colour(elsewhere), cv::Vec3b(0, 255, 0)) << "the banner over the game";

    // A tap on the button still reaches the overlay above the banner, while a tap on an empty cell
    // passes through the overlay but stops at the banner instead of the game.
    touch(Phase::began, on_button);
    touch(Phase::ended, on_button);
    EXPECT_EQ(presses, 1);
    touch(Phase::began, elsewhere);
    touch(Phase::ended, elsewhere);
    EXPECT_TRUE(game->turns().empty()) << "the banner took the tap the overlay let through";
}

// On the phone only the front app's windows and the home screen's are on
// screen: a window of an app gone to the background shows nothing, takes
// no touch and offers no title, until its app is in front again.
TEST_F(WindowRouting, ABackgroundAppsWindowIsNotOnScreen) {
    std::shared_ptr<ui::Window> banner;
    int banner_presses = 0;
    {
        platform::ScopedServices in_game(
            platform::Services{.window_server = &shell().window_server(shell().pid_of("com.madhead.tos"))});
        banner = std::make_shared<ui::Window>(ui::main_screen_bounds());
    }
    banner->set_level(ui::window_level::alert - 1);
    // A full-screen green button inside the banner counts its own presses and carries the title
    // that is looked up later.
    auto behind = std::make_shared<ui::Button>(ui::main_screen_bounds());
    behind->set_title("Behind");
    behind->set_background_colour(ui::Colour{0, 1, 0, 1});
    behind->add_target(ui::ControlEvent::touch_up_inside, [&](ui::Control&, const ui::Event*) { ++banner_presses; });
    banner->add_subview(behind);
    banner->show();

    const Point elsewhere = geometry.centre({4, 3});
    const Point on_button = geometry.centre({1, 0});
    // Each check steps the clock by zero before taking a fresh screenshot, so the latest window
    // state is the one drawn.
    const auto green_at = [&](const Point& point) {
        environment.time.advance(0);
        const cv::Mat shown = shell().screenshot();
        const cv::Vec4b pixel = shown.at<cv::Vec4b>(static_cast<int>(point.y * 2), static_cast<int>(point.x * 2));
        return cv::Vec3b(pixel[0], pixel[1], pixel[2]) == cv::Vec3b(0, 255, 0);
    };
    const auto tap = [](const Point& point) {
        touch(Phase::began, point);
        touch(Phase::ended, point);
    };

    // Launching another app puts the game behind it; the game's window must then vanish from
    // frames, title lookup and touch routing alike.
    ASSERT_TRUE(shell().launch("com.apple.Preferences"));
    EXPECT_FALSE(green_at(elsewhere)) << "the frame shows no window of the game behind";
    EXPECT_FALSE(shell().windows().locate_title("Behind")) << "what is not shown has no title to tap";
    tap(elsewhere);
    EXPECT_EQ(banner_presses, 0) << "the game's window took a touch from behind the front app";
    // The overlay's button still works while another app is in front, being a home-screen window.
    tap(on_button);
    EXPECT_EQ(presses, 1) << "the home screen's window is on screen over any app";

    // Bringing the game back to the front restores its window's drawing, title and touches.
    ASSERT_TRUE(shell().launch(GameType::TOS));
    EXPECT_TRUE(green_at(elsewhere));
    const auto found = shell().windows().locate_title("Behind");
    ASSERT_TRUE(found);
    // The tap goes to the point locate_title returns for the title, rather than to a fixed cell.
    tap({found->x, found->y});
    EXPECT_EQ(banner_presses, 1) << "in front again, the game's window takes touches";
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
    // At an empty cell, each of the first three channels must match the reference within 12,
    // allowing for noise the game adds between frames.
    for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(at(shown)[channel], at(game_only)[channel], 12);
}

} // namespace
