/*
 * Exercises one row that pairs a pattern box with a two-segment priority control, tapping at
 * points fixed by the layout described above the fixture. Priority values 0 and 2 select the "-"
 * and "+" segments; any other value, or a tap on the selected segment, leaves none selected, and
 * the row then reads back 1. Taps inside the box step the pattern through indexes 0 to 5 and wrap,
 * and the pressed look is checked by sampling the rendered frame.
 */
#include "controls_fixture.h"

#include "tweak/interface/composite-row.h"

#include <string>

namespace qn::interface::testing {
namespace {

using ui::TouchPhase;

// The row covers (0, 100) to (375, 137.5): pattern box from x 50 to 110,
// "-" from 125 to 155 and "+" from 155 to 185, y 103.5 to 134.
class CompositeRowTest : public ControlsTest {
protected:
    static constexpr ui::Point kBox{80, 118};
    // Two points right of the box's left edge and 2.5 below its top, where the pressed grey shows.
    static constexpr ui::Point kBoxEdge{52, 106};
    static constexpr ui::Point kMinus{140, 118};
    static constexpr ui::Point kPlus{170, 118};

    std::shared_ptr<QNCompositeRow> row = shown(std::make_shared<QNCompositeRow>(ui::Rect{0, 100, 375, 37.5}));
};

// Value 2 selects "+", so tapping "+" clears the selection, which reads back 1 without a
// value_changed event; the tap on "-" then sends exactly one.
TEST_F(CompositeRowTest, TappingTheSelectedSegmentLeavesNoneSelected) {
    row->setPriorityIndex(2);
    int changes = 0;
    row->priority()->add_target(ui::ControlEvent::value_changed, [&](ui::Control&, const ui::Event*) { ++changes; });

    tap(kPlus);
    EXPECT_EQ(row->priority()->selected_index(), -1);
    EXPECT_EQ(row->priorityIndex(), 1);
    EXPECT_EQ(changes, 0) << "clearing sends nothing of its own";

    tap(kMinus);
    EXPECT_EQ(row->priorityIndex(), 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(CompositeRowTest, ATouchLiftedOffTheSelectedSegmentKeepsIt) {
    row->setPriorityIndex(0);
    touch(TouchPhase::began, kMinus);
    // y 300 is far below the row's bottom at 137.5, so the finger lifts off the segment.
    touch(TouchPhase::moved, {140, 300});
    touch(TouchPhase::ended, {140, 300});
    EXPECT_EQ(row->priorityIndex(), 0);
}

TEST_F(CompositeRowTest, BeforeIOS7TheTouchsBeginningClearsTheSelection) {
    // Under system version 6.1.3 the selection clears as soon as the touch begins, not when it
    // lifts.
    env.device.change([](auto& state) { state.system_version = "6.1.3"; });
    row->setPriorityIndex(2);
    touch(TouchPhase::began, kPlus);
    EXPECT_EQ(row->priority()->selected_index(), -1);
}

TEST_F(CompositeRowTest, PriorityValuesMapToTheSegments) {
    const struct {
        std::uint8_t value;
        int segment;
        std::uint8_t read;
    } cases[] = {{0, 0, 0}, {1, -1, 1}, {2, 1, 2}, {3, -1, 1}, {255, -1, 1}};
    for (const auto& c : cases) {
        row->setPriorityIndex(c.value);
        EXPECT_EQ(row->priority()->selected_index(), c.segment) << int(c.value);
        EXPECT_EQ(row->priorityIndex(), c.read) << int(c.value);
    }
}

// 5 is the last pattern, so one tap wraps to 0 ("Auto") and the next gives 1; x 20 lies left of
// the box, which starts at x 50.
TEST_F(CompositeRowTest, ATapInTheBoxCyclesThePatternBackToAuto) {
    row->setPatternIndex(5);
    EXPECT_EQ(row->pattern(), "8 aligned row");
    tap(kBox);
    EXPECT_EQ(row->patternIndex(), 0);
    EXPECT_EQ(row->pattern(), "Auto");
    tap(kBox);
    EXPECT_EQ(row->pattern(), "3 aligned");
    tap({20, 118});
    EXPECT_EQ(row->patternIndex(), 1) << "outside the box nothing changes";
}

TEST_F(CompositeRowTest, APressEndingOutsideTheBoxClearsThePressedLookWithoutAdvancing) {
    row->setPatternIndex(2);
    touch(TouchPhase::began, kBox);
    EXPECT_TRUE(looks(colour_at(frame(), kBoxEdge), kGrey)) << "pressed";
    // Moving to (300, 400) takes the finger well outside the box before it lifts.
    touch(TouchPhase::moved, {300, 400});
    touch(TouchPhase::ended, {300, 400});
    EXPECT_EQ(row->patternIndex(), 2);
    EXPECT_TRUE(looks(colour_at(frame(), kBoxEdge), kWhite));
}

TEST_F(CompositeRowTest, AnIndexOutOfRangeShowsAnEmptyBox) {
    // 6 is one past the last pattern, 5.
    row->setPatternIndex(6);
    EXPECT_EQ(row->pattern(), "");
}

} // namespace
} // namespace qn::interface::testing
