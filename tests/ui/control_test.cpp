/*
 * Drives controls with touches and checks the events they send to targets, along with their
 * highlighted, disabled and selected states. Parameterised gestures are played on one control
 * covering (100, 100) to (200, 150), and each gesture lists the expected target labels in order.
 * Buttons are checked for per-state titles. A segmented-control fixture adds its control to a
 * window in SetUp and records selected_index on every value_changed.
 */
#include "ui_fixture.h"

#include "qn/platform/ui/button.h"
#include "qn/platform/ui/control.h"
#include "qn/platform/ui/segmented_control.h"

#include <string>
#include <vector>

namespace qn::platform::ui::testing {
namespace {

// One parameter case: name becomes the test's name, steps are the touches played in order, and
// sent holds the labels expected.
struct Gesture {
    const char* name;
    std::vector<std::pair<TouchPhase, Point>> steps;
    std::vector<std::string> sent;
};

class ControlActions : public UiTest, public ::testing::WithParamInterface<Gesture> {};

// The control covers (100, 100) to (200, 150).
TEST_P(ControlActions, TellTargetsWhatTheTouchDid) {
    auto window = shown_window();
    auto control = std::make_shared<Control>(Rect{100, 100, 100, 50});
    window->add_subview(control);
    std::vector<std::string> sent;
    // Builds a target that appends its label. what is a string-literal pointer copied into the
    // target, while sent is shared by reference.
    const auto note = [&](const char* what) { return [&sent, what](Control&, const Event*) { sent.push_back(what); }; };
    control->add_target(ControlEvent::touch_down, note("down"));
    control->add_target(ControlEvent::touch_up_inside, note("up inside"));
    control->add_target(ControlEvent::touch_up_outside, note("up outside"));
    control->add_target(ControlEvent::touch_cancel, note("cancel"));

    for (const auto& [phase, point] : GetParam().steps) touch(phase, point);
    EXPECT_EQ(sent, GetParam().sent);
    // Whatever the gesture, the highlight is gone once the touch is over.
    EXPECT_FALSE(control->highlighted());
}

// ends_outside lifts at x 250, past the right edge at 200. comes_back lifts at (199, 149), just
// inside the far corner, so it counts as inside. elsewhere begins at x 50 and so sends nothing,
// even though it lifts on the control.
INSTANTIATE_TEST_SUITE_P(
    Touches, ControlActions,
    ::testing::Values(
        Gesture{"tap", {{TouchPhase::began, {150, 120}}, {TouchPhase::ended, {150, 120}}}, {"down", "up inside"}},
        Gesture{"ends_outside",
                {{TouchPhase::began, {150, 120}}, {TouchPhase::moved, {250, 120}}, {TouchPhase::ended, {250, 120}}},
                {"down", "up outside"}},
        Gesture{"comes_back",
                {{TouchPhase::began, {150, 120}}, {TouchPhase::moved, {250, 120}}, {TouchPhase::ended, {199, 149}}},
                {"down", "up inside"}},
        Gesture{"cancelled", {{TouchPhase::began, {150, 120}}, {TouchPhase::cancelled, {150, 120}}}, {"down", "cancel"}},
        Gesture{"elsewhere", {{TouchPhase::began, {50, 120}}, {TouchPhase::ended, {150, 120}}}, {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(UiTest, AControlIsHighlightedWhileTheFingerIsOnIt) {
    auto window = shown_window();
    auto control = std::make_shared<Control>(Rect{100, 100, 100, 50});
    window->add_subview(control);
    touch(TouchPhase::began, {150, 120});
    EXPECT_TRUE(control->highlighted());
    EXPECT_EQ(control->state(), ControlState::highlighted);
    // The highlight follows the finger: off at x 250, back on at x 150.
    touch(TouchPhase::moved, {250, 120});
    EXPECT_FALSE(control->highlighted());
    touch(TouchPhase::moved, {150, 120});
    EXPECT_TRUE(control->highlighted());
    touch(TouchPhase::ended, {150, 120});
    EXPECT_FALSE(control->highlighted());
}

TEST_F(UiTest, ADisabledControlTakesNoTouch) {
    auto window = shown_window();
    auto below = std::make_shared<TouchRecorder>(Rect{0, 0, 375, 667});
    auto control = std::make_shared<Control>(Rect{100, 100, 100, 50});
    window->add_subview(below);
    below->add_subview(control);
    int downs = 0;
    control->add_target(ControlEvent::touch_down, [&](Control&, const Event*) { ++downs; });
    // While disabled, the control lets the tap through to the view below, which records two
    // entries for it.
    control->set_enabled(false);
    EXPECT_EQ(control->state(), ControlState::disabled);
    tap({150, 120});
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(below->seen.size(), 2u);
}

TEST_F(UiTest, AButtonShowsTheTitleOfItsState) {
    Button button({0, 0, 100, 40});
    button.set_title("Go");
    button.set_title("Going", ControlState::highlighted);
    EXPECT_EQ(button.title(), "Go");
    button.set_highlighted(true);
    EXPECT_EQ(button.title(), "Going");
    button.set_highlighted(false);
    button.set_enabled(false);
    // No disabled title was set, so the normal title, Go, is shown.
    EXPECT_EQ(button.title(), "Go");
}

// Three segments of 100 points from x 0.
class Segments : public UiTest {
protected:
    // window and control are initialised as members, in declaration order, before SetUp runs. The
    // target reads selected_index when it is called, so each record is the value after the change.
    void SetUp() override {
        window->add_subview(control);
        control->add_target(ControlEvent::value_changed,
                            [this](Control&, const Event* event) {
                                EXPECT_NE(event, nullptr);
                                changes.push_back(control->selected_index());
                            });
    }
    std::shared_ptr<Window> window = shown_window();
    std::shared_ptr<SegmentedControl> control =
        std::make_shared<SegmentedControl>(std::vector<std::string>{"-", "0", "+"}, Rect{0, 0, 300, 30});
    std::vector<int> changes;
};

TEST_F(Segments, ATapLiftedOnAnotherSegmentSelectsIt) {
    EXPECT_EQ(control->selected_index(), SegmentedControl::kNoSegment);
    // x 250 falls in the third segment, 200 to 300, and x 50 falls in the first.
    tap({250, 15});
    EXPECT_EQ(control->selected_index(), 2);
    tap({50, 15});
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
}

TEST_F(Segments, TheSegmentIsChosenWhereTheFingerLifts) {
    // Touching down selects nothing. The segment under the lifting finger is chosen, here x 150 in
    // the second segment.
    touch(TouchPhase::began, {50, 15});
    EXPECT_EQ(control->selected_index(), SegmentedControl::kNoSegment);
    touch(TouchPhase::moved, {150, 15});
    touch(TouchPhase::ended, {150, 15});
    EXPECT_EQ(control->selected_index(), 1);
}

TEST_F(Segments, TheSelectedSegmentTappedAgainOrCodeChangesSendNothing) {
    // Setting the index from code sends nothing, and tapping the selected segment sends nothing.
    // Index 7, beyond the three segments, clears the selection.
    control->set_selected_index(1);
    tap({150, 15});
    EXPECT_EQ(control->selected_index(), 1);
    control->set_selected_index(7);
    EXPECT_EQ(control->selected_index(), SegmentedControl::kNoSegment);
    EXPECT_TRUE(changes.empty());
}

TEST_F(Segments, ASegmentTitleIsFoundOnItsSegment) {
    // settle() lets the screen draw before the title is looked up. The centre of the third
    // segment, 30 points tall, is (250, 15).
    settle();
    EXPECT_EQ(screen.locate_title("+"), (Point{250, 15}));
}

} // namespace
} // namespace qn::platform::ui::testing
