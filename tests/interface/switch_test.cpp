/*
 * Tests QNSwitch as it is touched, set from code and drawn. RecordingDelegate stores the switch's
 * state each time it is told of a change, so a test can compare a whole history of notifications.
 * The fixture shows a 200 by 40 switch and sets its title and delegate before each test.
 */
#include "controls_fixture.h"

#include "tweak/interface/switch.h"

#include <vector>

namespace qn::interface::testing {
namespace {

using ui::TouchPhase;

class RecordingDelegate : public QNSwitchDelegate {
public:
    // The state is read during the callback, so each entry is the value after the flip.
    void onSwitchChanged(QNSwitch& sender) override { seen.push_back(sender.enable()); }
    std::vector<bool> seen;
};

class SwitchTest : public ControlsTest {
protected:
    SwitchTest() {
        toggle->setTitle("Planning Mode");
        toggle->setDelegate(delegate);
    }

    // The switch covers (50, 200) to (250, 240).
    std::shared_ptr<QNSwitch> toggle = shown(std::make_shared<QNSwitch>(ui::Rect{50, 200, 200, 40}));
    // The fixture holds the only pointer to the delegate; AGoneDelegateIsNotTold resets it and
    // expects the next tap to flip the switch without reaching the delegate.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(SwitchTest, EveryLiftedTouchFlipsItAndTellsTheDelegateOnce) {
    touch(TouchPhase::began, {100, 220});
    EXPECT_TRUE(delegate->seen.empty()) << "a touch's beginning does nothing";
    // The flip happens when the touch ends, so one tap gives exactly one notification.
    touch(TouchPhase::ended, {100, 220});
    EXPECT_EQ(delegate->seen, std::vector<bool>{true});

    // Lifted far outside, it still flips.
    touch(TouchPhase::began, {100, 220});
    touch(TouchPhase::moved, {300, 500});
    touch(TouchPhase::ended, {300, 500});
    EXPECT_EQ(delegate->seen, (std::vector<bool>{true, false}));

    touch(TouchPhase::began, {100, 220});
    // A cancelled touch does not flip; after two flips the switch is off again.
    touch(TouchPhase::cancelled, {100, 220});
    EXPECT_EQ(delegate->seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle->enable());
}

TEST_F(SwitchTest, SettingItFromCodeTellsTheDelegateExactlyOnce) {
    toggle->setEnable(true);
    EXPECT_EQ(delegate->seen, std::vector<bool>{true});
    toggle->setEnable(true);
    // setEnable notifies on every call, even when the value stays the same.
    EXPECT_EQ(delegate->seen, (std::vector<bool>{true, true})) << "every call, even without a change";
}

TEST_F(SwitchTest, AGoneDelegateIsNotTold) {
    delegate.reset();
    tap({100, 220});
    EXPECT_TRUE(toggle->enable());
}

TEST_F(SwitchTest, ThePlainSwitchIsFilledWithTheAccentWhileOn) {
    // Four points in from the switch's top-left corner at (50, 200), so the point lies inside the
    // fill.
    const ui::Point corner{54, 204};
    EXPECT_TRUE(looks(colour_at(frame(), corner), kWhite));
    tap({100, 220});
    EXPECT_TRUE(looks(colour_at(frame(), corner), kAccent));
    tap({100, 220});
    EXPECT_TRUE(looks(colour_at(frame(), corner), kWhite));
}

TEST_F(SwitchTest, TheLightSwitchShowsItsStateInTheBoxAtTheRight) {
    toggle->setLight(true);
    toggle->set_needs_display();
    // Box: 10 wide (0.05 x 200, at most 10), ending at 0.95 x 200; 0.2 to 0.8 of the height.
    const ui::Point box{50 + 190 - 5, 220};
    const ui::Point corner{54, 204};
    EXPECT_TRUE(looks(colour_at(frame(), box), kGrey));
    tap({100, 220});
    const cv::Mat on = frame();
    EXPECT_TRUE(looks(colour_at(on, box), kGreen));
    EXPECT_TRUE(looks(colour_at(on, corner), kWhite)) << "nothing else is filled";
}

} // namespace
} // namespace qn::interface::testing
