/*
 * Tests paging in a scroll view through a fixture that is also the scroll view's delegate: it
 * records every horizontal offset from did_scroll and counts ended decelerations and ended
 * scrolling animations. The drag helper plays a finger in 10-point steps with time advanced
 * between them. Each test then advances kSettleSeconds to let paging finish. Cases cover which
 * page a drag lands on, the offsets seen on the way, stretching at the first page, a drag that
 * starts on a control, scroll_rect_to_visible and content no wider than the view.
 */
#include "ui_fixture.h"

#include "qn/platform/ui/control.h"
#include "qn/platform/ui/scroll_view.h"

#include <vector>

namespace qn::platform::ui::testing {
namespace {

// Four pages of 260 x 300, the scroll view at (0, 30) of the screen.
class Paging : public UiTest, public ScrollViewDelegate {
protected:
    void SetUp() override {
        window->add_subview(scroll);
        scroll->set_content_size({4 * 260, 300});
        scroll->set_paging_enabled(true);
        scroll->set_delegate(this);
    }

    // A finger from one point to another in 10-point steps, 1/60 s apart.
    void drag(Point from, Point to) {
        touch(TouchPhase::began, from);
        // steps is the longer axis distance divided by 10, truncated. A 160-point drag gives 16
        // moves, and the last move lands exactly on to.
        const int steps = static_cast<int>(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)) / 10);
        for (int i = 1; i <= steps; ++i) {
            env.time.advance(1.0 / 60);
            touch(TouchPhase::moved, {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        }
        touch(TouchPhase::ended, to);
    }

    void did_scroll(ScrollView& view) override { offsets.push_back(view.content_offset().x); }
    void did_end_decelerating(ScrollView&) override { ++settled; }
    void did_end_scrolling_animation(ScrollView&) override { ++animations_ended; }

    std::shared_ptr<Window> window = shown_window();
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect{0, 30, 260, 300});
    std::vector<double> offsets;
    int settled = 0;
    int animations_ended = 0;
};

TEST_F(Paging, ADragSettlesOnThePageItEndedNearest) {
    struct Case {
        double to_x;
        double page;
    };
    // The content follows the finger once it has moved past the threshold:
    // from 180, 140 points (past half a page) or 120 (short of it).
    for (const Case& c : {Case{40, 260}, Case{60, 0}}) {
        // Each case starts from the first page, and settled gains one ended deceleration per drag,
        // two in all.
        scroll->set_content_offset({0, 0});
        drag({200, 100}, {c.to_x, 100});
        env.time.advance(ScrollView::kSettleSeconds);
        EXPECT_EQ(scroll->content_offset(), (Point{c.page, 0})) << c.to_x;
        EXPECT_FALSE(scroll->decelerating());
    }
    EXPECT_EQ(settled, 2);
}

TEST_F(Paging, TheDelegateSeesEveryOffsetOnTheWay) {
    drag({250, 100}, {50, 100});
    // The finger moved the content 10 points a step once past the threshold.
    ASSERT_GE(offsets.size(), 5u);
    // From x 250, the third step, at 220, is the first past the 20-point threshold and gives
    // offset 10.
    EXPECT_EQ(offsets[0], 10);
    EXPECT_EQ(offsets[1], 20);
    const double released = offsets.back();
    env.time.advance(ScrollView::kSettleSeconds);
    // Released at 180, past half a page, the content goes on to 260. Every offset rises along the
    // way, so it never overshoots and comes back.
    EXPECT_EQ(offsets.back(), 260);
    for (std::size_t i = 1; i < offsets.size(); ++i) EXPECT_GT(offsets[i], offsets[i - 1]) << i;
    EXPECT_GT(offsets.size(), 10u) << "the settling from " << released << " is seen frame by frame";
}

TEST_F(Paging, PastTheFirstPageItStretchesAndSpringsBack) {
    touch(TouchPhase::began, {20, 100});
    for (double x = 30; x <= 120; x += 10) touch(TouchPhase::moved, {x, 100});
    // Past the first page the content moves half as far as the finger beyond the threshold.
    EXPECT_EQ(scroll->content_offset().x, -40) << "half of the 80 points after the threshold";
    touch(TouchPhase::ended, {120, 100});
    env.time.advance(ScrollView::kSettleSeconds);
    EXPECT_EQ(scroll->content_offset().x, 0);

    // With bouncing off, the same drag leaves the content at 0.
    scroll->set_bounces(false);
    touch(TouchPhase::began, {20, 100});
    for (double x = 30; x <= 120; x += 10) touch(TouchPhase::moved, {x, 100});
    EXPECT_EQ(scroll->content_offset().x, 0);
    touch(TouchPhase::ended, {120, 100});
}

TEST_F(Paging, ADragThatBeginsOnAControlScrollsAndCancelsTheControl) {
    // At content (100, 50) in a scroll view placed at y 30, the control covers screen (100, 80) to
    // (200, 180), under the drag's start at (190, 130).
    auto control = std::make_shared<Control>(Rect{100, 50, 100, 100});
    scroll->add_subview(control);
    std::vector<ControlEvent> sent;
    for (const ControlEvent event : {ControlEvent::touch_down, ControlEvent::touch_cancel, ControlEvent::touch_up_inside}) {
        control->add_target(event, [&sent, event](Control&, const Event*) { sent.push_back(event); });
    }
    drag({190, 130}, {10, 130});
    EXPECT_EQ(sent, (std::vector<ControlEvent>{ControlEvent::touch_down, ControlEvent::touch_cancel}));
    // 160 is the 180-point drag minus the 20-point threshold. Once scrolling starts, the control
    // gets touch_cancel and never touch_up_inside.
    EXPECT_EQ(scroll->content_offset().x, 160);

    env.time.advance(ScrollView::kSettleSeconds);
    EXPECT_EQ(scroll->content_offset().x, 260);
    sent.clear();
    // At offset 260, screen x 150 is content x 410, outside the control.
    tap({150, 130});
    EXPECT_TRUE(sent.empty()) << "the control is a page away now";
    scroll->set_content_offset({0, 0});
    tap({150, 130});
    EXPECT_EQ(sent.back(), ControlEvent::touch_up_inside);
}

TEST_F(Paging, ScrollingARectangleIntoView) {
    // Unanimated, the jump to the third page reports a single did_scroll.
    scroll->scroll_rect_to_visible({2 * 260, 0, 260, 300}, false);
    EXPECT_EQ(scroll->content_offset(), (Point{520, 0}));
    EXPECT_EQ(offsets.size(), 1u);

    offsets.clear();
    scroll->scroll_rect_to_visible({0, 0, 260, 300}, true);
    EXPECT_EQ(scroll->content_offset().x, 520) << "an animation starts where the content is";
    // The animated scroll reports offsets frame by frame and ends with
    // did_end_scrolling_animation, not did_end_decelerating.
    env.time.advance(ScrollView::kSettleSeconds);
    EXPECT_EQ(scroll->content_offset().x, 0);
    EXPECT_GT(offsets.size(), 5u);
    EXPECT_EQ(animations_ended, 1);
    EXPECT_EQ(settled, 0);
}

TEST_F(Paging, OnePageDoesNotScroll) {
    // Content as wide as the view leaves nothing to scroll, so the drag reports no did_scroll.
    scroll->set_content_size({260, 300});
    drag({200, 100}, {20, 100});
    EXPECT_TRUE(offsets.empty());
}

} // namespace
} // namespace qn::platform::ui::testing
