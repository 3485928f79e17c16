/*
 * Drives a button through simulated touches and checks what it sends and how it looks. A
 * parameterised suite plays each gesture's phases through the fixture's touch(), counts calls of
 * the target callback, which must receive the button itself, and expects the background to be
 * cleared whatever the gesture. Two further tests sample rendered pixels for the pressed colour
 * and show that a disabled button lets a tap reach the view under it.
 */
#include "controls_fixture.h"

#include "tweak/interface/button.h"

#include <string>
#include <vector>

namespace qn::interface::testing {
namespace {

using ui::TouchPhase;

// One case: a name for the test's suffix, the touch phases with their points in order, and how
// many times the target should be called.
struct Gesture {
    const char* name;
    std::vector<std::pair<TouchPhase, ui::Point>> steps;
    int sent;
};

class ButtonTouches : public ControlsTest, public ::testing::WithParamInterface<Gesture> {
protected:
    std::shared_ptr<QNButton> button = shown(std::make_shared<QNButton>(ui::Rect{100, 100, 80, 30}));
};

// The button covers (100, 100) to (180, 130).
TEST_P(ButtonTouches, SendTheActionOnlyForATouchLiftedInside) {
    int sent = 0;
    QNButton* sender = nullptr;
    button->setTarget([&](QNButton& b) {
        ++sent;
        sender = &b;
    });
    for (const auto& [phase, point] : GetParam().steps) touch(phase, point);
    EXPECT_EQ(sent, GetParam().sent);
    // The sender is checked only when something was sent; for the gestures expecting 0 it stays
    // null.
    if (sent) {
        EXPECT_EQ(sender, button.get());
    }
    EXPECT_FALSE(button->background_colour()) << "back to clear";
}

// The name generator uses Gesture::name, so each case needs a distinct name of identifier
// characters. In "comes_back" the finger leaves at x 200, past the right edge at 180, but lifts at
// (170, 125), inside, so one action is sent.
INSTANTIATE_TEST_SUITE_P(
    Touches, ButtonTouches,
    ::testing::Values(
        Gesture{"tap", {{TouchPhase::began, {140, 115}}, {TouchPhase::ended, {140, 115}}}, 1},
        Gesture{"ends_outside",
                {{TouchPhase::began, {140, 115}}, {TouchPhase::moved, {200, 115}}, {TouchPhase::ended, {200, 115}}},
                0},
        Gesture{"comes_back",
                {{TouchPhase::began, {140, 115}}, {TouchPhase::moved, {200, 115}}, {TouchPhase::ended, {170, 125}}},
                1},
        Gesture{"cancelled", {{TouchPhase::began, {140, 115}}, {TouchPhase::cancelled, {140, 115}}}, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ControlsTest, APressedButtonIsLightGreyUntilTheFingerLifts) {
    auto button = shown(std::make_shared<QNButton>(ui::Rect{100, 100, 80, 30}));
    button->setTitle("Save");
    // Four points in from the button's top-left corner, inside the button but clear of the title.
    const ui::Point beside_title{104, 104};
    EXPECT_TRUE(looks(colour_at(frame(), beside_title), kWhite));
    touch(TouchPhase::began, {140, 115});
    EXPECT_TRUE(looks(colour_at(frame(), beside_title), kLightGrey));
    touch(TouchPhase::ended, {140, 115});
    EXPECT_TRUE(looks(colour_at(frame(), beside_title), kWhite));
}

TEST_F(ControlsTest, ADisabledButtonLetsTheTouchGoToTheViewBelow) {
    auto below = shown(std::make_shared<ui::testing::TouchRecorder>(ui::Rect{0, 0, 375, 667}));
    auto button = std::make_shared<QNButton>(ui::Rect{100, 100, 80, 30});
    // Added under the recorder rather than to the window, so the recorder is the view a passed-on
    // touch reaches.
    below->add_subview(button);
    int sent = 0;
    button->setTarget([&](QNButton&) { ++sent; });
    button->setEnabled(false);
    tap({140, 115});
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(below->seen.size(), 2u);
    // Enabling again shows that the same tap does reach the target when the button accepts it.
    button->setEnabled(true);
    tap({140, 115});
    EXPECT_EQ(sent, 1);
}

} // namespace
} // namespace qn::interface::testing
