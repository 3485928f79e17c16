/*
 * Tests the script language that turns text into ScriptAction lists and the ScriptRunner that
 * plays those actions on the emulated device. The parsing tests give parse_script a string and the
 * 375 x 667 screen, then check each action's kind, points, seconds, text and 1-based line. On a
 * bad line they check the message, which names that line. The device tests put a window with a
 * button and a label over TOS. Their run helper parses first and runs only if parsing returned an
 * empty error, so one bad line stops the whole script before any action plays. Waits advance the
 * simulated clock instead of sleeping.
 */
#include "emulator/emulated-device.h"
#include "emulator/qn-device/script.h"
#include "emulator/render/screenshot-render.h"
#include "qn/platform/main_queue.h"
#include "qn/platform/ui/button.h"
#include "qn/platform/ui/label.h"
#include "qn/platform/ui/window.h"
#include "qn/platform/virtual/environment.h"
#include "qn/platform/virtual/temporary_device_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Fontconfig keeps its font caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer reads one suppression per line, here any leak whose stack passes through the
    // fontconfig library.
    return "leak:libfontconfig.so\n";
}

namespace {

using namespace qn;
using namespace qn::emulator;
namespace ui = qn::platform::ui;
using Kind = ScriptAction::Kind;

// The screen of the device qn-device starts, in points.
const platform::Screen kScreen{375, 667, 2, 1334};

// Seven lines give five actions: the comment line and the blank line are skipped, and leading
// blanks before "drag" are ignored.
TEST(ScriptParsing, ReadsOneActionALineAndSkipsComments) {
    std::vector<ScriptAction> actions;
    ASSERT_EQ(parse_script("# start\n\nwait 1.5\ntap 10 20\n  drag 1 2 3 4 0.5\ntap-title  Weight  Page \nframe a.png\n",
                           kScreen, actions),
              "");
    ASSERT_EQ(actions.size(), 5u);
    EXPECT_EQ(actions[0].kind, Kind::wait);
    EXPECT_EQ(actions[0].seconds, 1.5);
    // Lines count from 1 and include skipped ones, so "wait 1.5", the third line, reports 3.
    EXPECT_EQ(actions[0].line, 3);
    EXPECT_EQ(actions[1].from, Point(10, 20));
    EXPECT_EQ(actions[2].kind, Kind::drag);
    EXPECT_EQ(actions[2].to, Point(3, 4));
    EXPECT_EQ(actions[2].seconds, 0.5);
    // The title is trimmed at both ends only.
    EXPECT_EQ(actions[3].text, "Weight  Page") << "the rest of the line, inner blanks kept";
    EXPECT_EQ(actions[4].text, "a.png");
}

// A # that starts a line or follows a blank starts a comment, on any line;
// one inside a word is part of the word.
TEST(ScriptParsing, AHashAtTheStartOfAWordStartsAComment) {
    // Seconds are 0 for actions that take no time, and 30 for a wait-for given none.
    struct Case {
        const char* line;
        Kind kind;
        const char* text;
        double seconds;
    };
    for (const Case& c : {Case{"wait 1 # a note", Kind::wait, "", 1}, Case{"wait 2\t#tabbed", Kind::wait, "", 2},
                          Case{"wait-for Auto 5 # note", Kind::wait_for, "Auto", 5},
                          Case{"wait-for Auto # 5", Kind::wait_for, "Auto", 30},
                          Case{"tap-title Once #1", Kind::tap_title, "Once", 0},
                          Case{"tap-title No#1", Kind::tap_title, "No#1", 0},
                          Case{"frame shot#2.png # the second", Kind::frame, "shot#2.png", 0},
                          Case{"  kill   # the game", Kind::kill, "", 0}}) {
        SCOPED_TRACE(c.line);
        std::vector<ScriptAction> actions;
        ASSERT_EQ(parse_script(std::string(c.line) + "\n", kScreen, actions), "");
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].kind, c.kind);
        EXPECT_EQ(actions[0].text, c.text);
        EXPECT_EQ(actions[0].seconds, c.seconds);
    }
    std::vector<ScriptAction> actions;
    // A bare "#" and an indented "#" are whole-line comments too.
    ASSERT_EQ(parse_script("# a whole line\n   # indented\n#\n", kScreen, actions), "");
    EXPECT_TRUE(actions.empty()) << "comment lines do nothing";
}

TEST(ScriptParsing, ADragMayTurnAtPointsOnItsWay) {
    std::vector<ScriptAction> actions;
    // Every coordinate pair between the first and the last becomes a via point in order, and the
    // last number is the duration: four points here give one turn at 3,4 and one at 5,6.
    ASSERT_EQ(parse_script("drag 1 2 3 4 5 6 7 8 0.9\n", kScreen, actions), "");
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].from, Point(1, 2));
    EXPECT_EQ(actions[0].via, (std::vector<Point>{Point(3, 4), Point(5, 6)}));
    EXPECT_EQ(actions[0].to, Point(7, 8));
    EXPECT_EQ(actions[0].seconds, 0.9);
}

TEST(ScriptParsing, NamesTheLineOfAWrongAction) {
    struct Case {
        const char* script;
        const char* error;
    };
    // Each message begins "line N: ", and N counts comment lines, as the "#\ntap 1 y" case shows.
    // A drag with an odd number of coordinates, such as five numbers before the seconds, is
    // refused.
    for (const Case& c : {Case{"wait\n", "line 1: wait needs seconds"},
                          Case{"tap 1\n", "line 1: tap needs X Y"}, Case{"#\ntap 1 y\n", "line 2: tap needs X Y"},
                          Case{"drag 1 2 3 4\n", "line 1: drag needs X1 Y1 X2 Y2 S"},
                          Case{"drag 1 2 3 4 5 0.5\n", "line 1: drag needs X1 Y1 X2 Y2 S"},
                          Case{"tap-title   \n", "line 1: tap-title needs a title"},
                          Case{"wait-for\n", "line 1: wait-for needs a title"},
                          Case{"frame shot.jpg\n", "line 1: frame needs FILE.png"},
                          Case{"key power\n", "line 1: key needs home, volume-up or volume-down"},
                          Case{"key\n", "line 1: key needs home, volume-up or volume-down"},
                          Case{"three-finger 10\n", "line 1: three-finger needs X Y"},
                          Case{"launch\n", "line 1: launch needs a bundle identifier"},
                          Case{"launch a b\n", "line 1: launch needs a bundle identifier"},
                          Case{"kill now\n", "line 1: kill takes nothing more"},
                          Case{"back 1\n", "line 1: back takes nothing more"},
                          Case{"swipe 1 2\n", "line 1: unknown action \"swipe\""},
                          // Refused as read, before any arithmetic on them.
                          Case{"wait -1\n", "line 1: seconds lie outside 0 to 3600"},
                          Case{"wait 3601\n", "line 1: seconds lie outside 0 to 3600"},
                          Case{"wait-for OK 3601\n", "line 1: seconds lie outside 0 to 3600"},
                          Case{"drag 10 10 20 20 1e10\n", "line 1: seconds lie outside 0 to 3600"},
                          // No finger touches a point off the screen, its far edges included.
                          Case{"drag 10 10 1e10 20 30 30 1\n", "line 1: the point 1e+10,20 lies off the 375 x 667 screen"},
                          Case{"tap -1 5\n", "line 1: the point -1,5 lies off the 375 x 667 screen"},
                          Case{"tap 400 100\n", "line 1: the point 400,100 lies off the 375 x 667 screen"},
                          Case{"tap 375 100\n", "line 1: the point 375,100 lies off the 375 x 667 screen"},
                          Case{"tap 0 666.5\nthree-finger 5 667\n", "line 2: the point 5,667 lies off the 375 x 667 screen"}}) {
        std::vector<ScriptAction> actions;
        EXPECT_EQ(parse_script(c.script, kScreen, actions), c.error) << c.script;
    }
}

// Only a last word that reads fully as a number becomes the seconds. "0.5" does, so "Vol +" keeps
// its plus sign, while "2.9.31" does not and stays the title with the default of 30.
TEST(ScriptParsing, WaitForTakesATitleAndSecondsWhenItsLastWordIsANumber) {
    std::vector<ScriptAction> actions;
    ASSERT_EQ(parse_script("wait-for  Normal planning... \nwait-for OK 8\nwait-for Vol + 0.5\nwait-for 2.9.31\n", kScreen, actions), "");
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[0].kind, Kind::wait_for);
    EXPECT_EQ(actions[0].text, "Normal planning...");
    EXPECT_EQ(actions[0].seconds, 30) << "unless told";
    EXPECT_EQ(actions[1].text, "OK");
    EXPECT_EQ(actions[1].seconds, 8);
    EXPECT_EQ(actions[2].text, "Vol +");
    EXPECT_EQ(actions[2].seconds, 0.5);
    EXPECT_EQ(actions[3].text, "2.9.31") << "no number, so part of the title";
    EXPECT_EQ(actions[3].seconds, 30);
}

TEST(ScriptParsing, ReadsTheAppsAndTheSettingsApp) {
    std::vector<ScriptAction> actions;
    // launch takes exactly one bundle identifier, and kill, settings and back take nothing more.
    ASSERT_EQ(parse_script("launch com.madhead.tos\nkill\nsettings\nback\n", kScreen, actions), "");
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[0].kind, Kind::launch);
    EXPECT_EQ(actions[0].text, "com.madhead.tos");
    EXPECT_EQ(actions[1].kind, Kind::kill);
    EXPECT_EQ(actions[2].kind, Kind::settings);
    EXPECT_EQ(actions[3].kind, Kind::back);
}

TEST(ScriptParsing, ReadsKeysAndThreeFingerTouches) {
    std::vector<ScriptAction> actions;
    // Each key name maps to a HardwareButton, and three-finger stores its single point in from.
    ASSERT_EQ(parse_script("key home\nkey volume-up\nkey volume-down\nthree-finger 100 200\n", kScreen, actions), "");
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[0].button, HardwareButton::home);
    EXPECT_EQ(actions[1].button, HardwareButton::volume_up);
    EXPECT_EQ(actions[2].button, HardwareButton::volume_down);
    EXPECT_EQ(actions[3].kind, Kind::three_finger);
    EXPECT_EQ(actions[3].from, Point(100, 200));
}

// The emulated device with TOS in front and a window of the home screen
// holding a button titled "OK" and a label reading "Auto".
class ScriptOnDevice : public ::testing::Test {
protected:
    // TOS is launched first, so the drag test finds it in front. The window is only 120 points
    // tall, so taps below it reach the game. The button counts presses on touch-up-inside, and the
    // blue background is what the frame test reads.
    void SetUp() override {
        device.shell.launch(GameType::TOS);
        window = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 120});
        auto button = std::make_shared<ui::Button>(ui::Rect{20, 20, 100, 40});
        button->set_title("OK");
        button->add_target(ui::ControlEvent::touch_up_inside, [this](ui::Control&, const ui::Event*) { ++presses; });
        label = std::make_shared<ui::Label>(ui::Rect{200, 20, 100, 40});
        label->set_text("Auto");
        window->add_subview(button);
        window->add_subview(label);
        window->set_background_colour(ui::Colour{0, 0, 1, 1});
        window->show();
    }

    // An empty carry_on lets the script run to its end, and an empty frames path leaves relative
    // frame files in the current folder.
    std::string run(const std::string& script, const std::function<bool()>& carry_on = {},
                    const std::filesystem::path& frames = {}) {
        std::vector<ScriptAction> actions;
        if (std::string error = parse_script(script, device.shell.screen(), actions); !error.empty()) return error;
        // The runner's wait callback moves the simulated clock forward by the requested seconds,
        // so waits and wait-for limits cost no real time.
        ScriptRunner runner(device.shell, [this](double seconds) { environment.time.advance(seconds); }, frames);
        return runner.run(actions, carry_on);
    }

    // Members are built in declaration order, so the environment and the device root exist before
    // the device is constructed.
    platform::simulated::Environment environment;
    platform::simulated::TemporaryDeviceRoot root;
    EmulatedDevice device;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Label> label;
    int presses = 0;
};

// Each tap-title OK finds the button and presses it once, giving two presses.
TEST_F(ScriptOnDevice, TapTitleTapsTheTopmostControlWithThatTitle) {
    EXPECT_EQ(run("wait 0.1\ntap-title OK\ntap-title OK\n"), "");
    EXPECT_EQ(presses, 2);
}

TEST_F(ScriptOnDevice, TapTitleFailsNamingTheTitleAndTheLine) {
    label->set_hidden(true);
    EXPECT_EQ(run("wait 0.1\n\ntap-title Auto\ntap-title OK\n"), "line 3: nothing titled \"Auto\" on the screen");
    EXPECT_EQ(presses, 0) << "the script stops at the failing line";
}

// As a person looks at the screen until a title shows: the line goes on
// as soon as it does, and fails naming the title and the line when it
// never comes.
TEST_F(ScriptOnDevice, WaitForWaitsUntilTheTitleShowsOrFailsNamingIt) {
    label->set_hidden(true);
    // The delay is in nanoseconds, so the label returns after 2 virtual seconds. The 0.1 tolerance
    // allows for the step at which wait-for looks again.
    platform::main_queue().post_after(2'000'000'000, [this] { label->set_hidden(false); });
    const double start = environment.time.now_seconds();
    EXPECT_EQ(run("wait-for Auto 5\ntap-title Auto\n"), "");
    EXPECT_NEAR(environment.time.now_seconds() - start, 2, 0.1) << "on as soon as it showed";

    // Hidden again with no timer to show it, so the 1.5 s limit runs out and the error gives both
    // the title and that limit.
    label->set_hidden(true);
    EXPECT_EQ(run("wait 0.1\nwait-for Auto 1.5\ntap-title OK\n"),
              "line 2: nothing titled \"Auto\" came on the screen within 1.5 s");
    EXPECT_EQ(presses, 0) << "the script stops at the failing line";
}

// Ended from outside (a signal, the window closed) while it waits: the
// script stops there, and that is no failure of its line.
TEST_F(ScriptOnDevice, AWaitForCutShortByTheEndOfTheRunIsNoFailure) {
    label->set_hidden(true);
    const double start = environment.time.now_seconds();
    // carry_on turns false after one virtual second, well inside the 5 s limit. The run then ends
    // with an empty error, and tap-title OK never runs.
    const auto until_one_second = [&] { return environment.time.now_seconds() - start < 1; };
    EXPECT_EQ(run("wait-for Auto 5\ntap-title OK\n", until_one_second), "");
    EXPECT_EQ(presses, 0) << "no line runs after the end";
}

TEST_F(ScriptOnDevice, TapTitleFailsWhenTheTapDoesNotReachTheControl) {
    // A full-screen window over the button, which takes every touch.
    const auto cover = std::make_shared<ui::Window>(ui::Rect{0, 0, 375, 667});
    // The alert level puts the cover above the button's window. tap-title still finds "OK", but
    // the touch lands on the cover, which gives a different error from a missing title.
    cover->set_level(ui::window_level::alert);
    cover->show();
    EXPECT_EQ(run("wait 0.1\ntap-title OK\n"), "line 2: the tap on \"OK\" did not reach it");
    EXPECT_EQ(presses, 0);
}

TEST_F(ScriptOnDevice, TapsOutsideTheWindowAndDragsReachTheGame) {
    // The 3 s wait after the drag lets the game record its turn: exactly one turn, and a board
    // that differs from before.
    const auto game = device.shell.front_game();
    const RuneGrid before = game->board();
    // From cell (0, 0) to cell (2, 0) of the board: two swaps.
    EXPECT_EQ(run("drag 31 334 156 334 0.3\nwait 3\n"), "");
    ASSERT_EQ(game->turns().size(), 1u);
    EXPECT_NE(game->board(), before);
}

TEST_F(ScriptOnDevice, AppsComeAndGoAndWhatCannotBeDoneNamesTheLine) {
    // After launch, Safari is the front application. kill then ends only it, leaving no front app
    // while TOS keeps a nonzero pid.
    EXPECT_EQ(run("launch com.apple.mobilesafari\n"), "");
    EXPECT_EQ(platform::device().front_application()->bundle_identifier, "com.apple.mobilesafari");
    EXPECT_EQ(run("kill\n"), "");
    EXPECT_FALSE(platform::device().front_application());
    EXPECT_NE(device.shell.pid_of("com.madhead.tos"), 0) << "only the front app ends";
    // These cases run after the kill, so "kill" finds no front app. The launch error lists every
    // installed bundle in the shell's order.
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"launch com.example.none\n",
         "line 1: com.example.none is not installed; installed are com.madhead.tos, jp.gungho.pad, "
         "com.example.sango, com.example.sanguo-puzzle, com.example.masm, com.example.killmeagain, "
         "com.apple.mobilesafari, com.apple.Preferences"},
        {"kill\n", "line 1: no app in front"},
        {"back\n", "line 1: the Settings app is not open"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.script), c.error) << c.script;
}

TEST_F(ScriptOnDevice, KeysAndThreeFingersReachTheHardwareEventCallbacks) {
    std::vector<std::string> heard;
    // Keyboard events are recorded by usage and down flag. Any other event is recorded by its
    // child count and whether the first child touches.
    const auto subscription = platform::hid_event_system().register_event_callback([&](const platform::hid::Event& event) {
        if (event.type() == platform::hid::kEventTypeKeyboard) {
            heard.push_back("key " + std::to_string(event.integer_value(platform::hid::kFieldKeyboardUsage)) +
                            (event.integer_value(platform::hid::kFieldKeyboardDown) ? " down" : " up"));
        } else {
            heard.push_back(std::to_string(event.children()->size()) + " fingers" + (event.children()->front().touch ? " down" : " up"));
        }
    });
    EXPECT_EQ(run("key volume-down\nthree-finger 187 300\n"), "");
    environment.time.advance(0);
    // A key gives a down then an up event, here with usage 234. The three-finger touch gives one
    // event with three children going down, then one going up.
    EXPECT_EQ(heard, (std::vector<std::string>{"key 234 down", "key 234 up", "3 fingers down", "3 fingers up"}));
}

TEST_F(ScriptOnDevice, AFrameNeverTakesThePlaceOfAFolder) {
    // A folder with a child sits where the frame file would go. The write is refused and the
    // folder keeps its contents.
    const std::filesystem::path folder = root.folder() / "taken.png";
    std::filesystem::create_directories(folder / "inside");
    EXPECT_EQ(run("frame " + folder.string() + "\n"), "line 1: cannot write " + folder.string() + ": is a folder");
    EXPECT_TRUE(std::filesystem::exists(folder / "inside"));
}

TEST_F(ScriptOnDevice, FrameWritesTheScreenWithItsWindows) {
    // Width 750 is the 375-point screen at scale 2. Pixel (2,2) lies inside the window, whose
    // colour components are scaled to 255 per channel.
    const std::string path = (root.folder() / "frame.png").string();
    EXPECT_EQ(run("frame " + path + "\n"), "");
    std::string error;
    const cv::Mat written = emulator::load_png(path, error);
    ASSERT_FALSE(written.empty()) << error;
    EXPECT_EQ(written.cols, 750);
    EXPECT_EQ(written.at<cv::Vec4b>(2, 2), cv::Vec4b(0, 0, 255, 255)) << "the window's blue background";
}

// As the window's frame key does: a relative file lies in the frames
// folder (the current one without it), an absolute one where it says.
TEST_F(ScriptOnDevice, AFramesRelativeFileLiesInTheFramesFolder) {
    // shot.png is relative, so it lands in frames, while the absolute elsewhere.png is written
    // where its path says.
    const std::filesystem::path frames = root.folder() / "frames";
    std::filesystem::create_directories(frames);
    const std::filesystem::path elsewhere = root.folder() / "elsewhere.png";
    EXPECT_EQ(run("frame shot.png\nframe " + elsewhere.string() + "\n", {}, frames), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(frames / "shot.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere));
}

} // namespace
