/*
 * Tests of View geometry, hit testing and touch routing on the simulated screen that UiTest
 * provides. Most tests put views into a window from shown_window and check frames, converted
 * points, autoresized frames, hit_test results, what TouchRecorder views were handed, or where
 * screen.locate_title finds a title. Touches go in through the fixture's touch and tap, stamped
 * with the virtual clock. A window shown or hidden without its own display pass is followed by
 * settle before the screen is touched or searched.
 */
#include "ui_fixture.h"

#include "qn/platform/ui/view.h"

namespace qn::platform::ui::testing {
namespace {

using Views = UiTest;

// The frame is set after the transform, so the transform scales 320 x 50 by 0.8125 and 0.8 and
// only the centre moves: the frame's middle, 0 + 260 / 2 and 362.5 + 40 / 2, gives (130, 382.5).
TEST_F(Views, AScaledViewKeepsItsBoundsAndCoversTheScaledFrame) {
    // A 320 x 50 banner scaled to fill 260 x 40, then placed by its frame.
    View banner({0, 0, 320, 50});
    banner.set_transform(Transform::scale(260.0 / 320, 40.0 / 50));
    banner.set_frame({0, 362.5, 260, 40});
    EXPECT_EQ(banner.bounds(), (Rect{0, 0, 320, 50}));
    EXPECT_EQ(banner.frame(), (Rect{0, 362.5, 260, 40}));
    EXPECT_EQ(banner.center(), (Point{130, 382.5}));
}

// Each step adds a view's offset in its superview: inner at (30, 40) inside outer at (10, 20) puts
// inner's origin at (40, 60).
TEST_F(Views, PointsConvertThroughOffsetsBoundsAndTransforms) {
    auto window = shown_window();
    auto outer = std::make_shared<View>(Rect{10, 20, 200, 200});
    auto inner = std::make_shared<View>(Rect{30, 40, 50, 50});
    window->add_subview(outer);
    outer->add_subview(inner);
    EXPECT_EQ(inner->convert_to({0, 0}, nullptr), (Point{40, 60}));
    // Scrolled content: the bounds' origin moves what the superview shows.
    outer->set_bounds({0, 100, 200, 200});
    // The bounds' origin is taken off: 60 - 100 gives -40, and convert_from turns that back into
    // inner's own origin.
    EXPECT_EQ(inner->convert_to({0, 0}, nullptr), (Point{40, -40}));
    EXPECT_EQ(inner->convert_from({40, -40}, nullptr), (Point{0, 0}));
    // Doubled about its centre (55, 65 in outer): its origin moves up-left by half its size.
    inner->set_transform(Transform::scale(2, 2));
    // Inner is 50 x 50 at (30, 40), centred at (55, 65); doubled it spans 100 x 100 around that
    // centre, so its origin lands at (55 - 50, 65 - 50).
    EXPECT_EQ(inner->convert_to({0, 0}, outer.get()), (Point{5, 15}));
}

// One case: the mask under test and the frame it should give.
struct Resizing {
    unsigned mask;
    Rect expected;
};

class Autoresizing : public Views, public ::testing::WithParamInterface<Resizing> {};

TEST_P(Autoresizing, FollowsTheSuperviewsNewSize) {
    // A 320 x 50 banner centred at the foot of a 375 x 667 view grows to 414 x 736.
    View parent({0, 0, 375, 667});
    auto banner = std::make_shared<View>(Rect{27.5, 617, 320, 50});
    banner->set_autoresizing_mask(GetParam().mask);
    parent.add_subview(banner);
    parent.set_frame({0, 0, 414, 736});
    EXPECT_EQ(banner->frame(), GetParam().expected);
}

using namespace autoresizing;
// The parent grows by 39 wide and 69 high. Two flexible side margins share the 39, so the left one
// goes from 27.5 to 47; a lone flexible top margin takes all 69, 617 to 686; a flexible size takes
// it all, 320 + 39 and 50 + 69; a lone left margin takes all 39, giving 66.5.
INSTANTIATE_TEST_SUITE_P(
    Masks, Autoresizing,
    ::testing::Values(Resizing{none, {27.5, 617, 320, 50}},
                      Resizing{flexible_left_margin | flexible_right_margin | flexible_top_margin, {47, 686, 320, 50}},
                      Resizing{flexible_width | flexible_height, {27.5, 617, 359, 119}},
                      Resizing{flexible_left_margin | flexible_top_margin, {66.5, 686, 320, 50}}));

// Above is added last, so it lies over below where the two overlap at (75, 75); disabling
// interaction, hiding it, or an alpha of 0.005 each lets the touch fall through to below.
TEST_F(Views, HitTestingFindsTheTopmostVisibleInteractiveView) {
    auto window = shown_window();
    auto below = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto above = std::make_shared<View>(Rect{50, 50, 100, 100});
    window->add_subview(below);
    window->add_subview(above);
    EXPECT_EQ(window->hit_test({75, 75}, nullptr), above.get());
    EXPECT_EQ(window->hit_test({25, 25}, nullptr), below.get());

    above->set_user_interaction_enabled(false);
    EXPECT_EQ(window->hit_test({75, 75}, nullptr), below.get());
    above->set_user_interaction_enabled(true);
    above->set_hidden(true);
    EXPECT_EQ(window->hit_test({75, 75}, nullptr), below.get());
    above->set_hidden(false);
    above->set_alpha(0.005);
    EXPECT_EQ(window->hit_test({75, 75}, nullptr), below.get());

    // A subview sticking out of its superview takes no touches out there.
    auto sticking_out = std::make_shared<View>(Rect{90, 90, 50, 50});
    below->add_subview(sticking_out);
    // At (120, 120) sticking_out covers the point but below does not, so the search never enters
    // it and the window itself is hit.
    EXPECT_EQ(window->hit_test({120, 120}, nullptr), window.get());
    EXPECT_EQ(window->hit_test({95, 95}, nullptr), sticking_out.get());
}

// Left sits at the window's origin, so a location in left's coordinates equals the screen point,
// even after the finger has moved over right.
TEST_F(Views, ATouchStaysWithTheViewItBeganOnForItsWholeLife) {
    auto window = shown_window();
    auto left = std::make_shared<TouchRecorder>(Rect{0, 0, 100, 100});
    auto right = std::make_shared<TouchRecorder>(Rect{100, 0, 100, 100});
    window->add_subview(left);
    window->add_subview(right);

    touch(TouchPhase::began, {50, 50});
    touch(TouchPhase::moved, {150, 50});
    touch(TouchPhase::ended, {150, 50});
    ASSERT_EQ(left->seen.size(), 3u);
    EXPECT_EQ(left->seen[0].phase, TouchPhase::began);
    EXPECT_EQ(left->seen[1].phase, TouchPhase::moved);
    EXPECT_EQ(left->seen[1].location, (Point{150, 50}));
    EXPECT_EQ(left->seen[2].phase, TouchPhase::ended);
    EXPECT_TRUE(right->seen.empty());
}

// Finger 1 starts on left, finger 2 on right. Left's ended record counts 2 fingers, so an ending
// touch is still counted in its own event; right's cancel comes after finger 1 ended and counts 1.
TEST_F(Views, AnEventCarriesEveryFingerDown) {
    auto window = shown_window();
    auto left = std::make_shared<TouchRecorder>(Rect{0, 0, 100, 100});
    auto right = std::make_shared<TouchRecorder>(Rect{100, 0, 100, 100});
    window->add_subview(left);
    window->add_subview(right);

    touch(TouchPhase::began, {50, 50}, 1);
    touch(TouchPhase::began, {150, 50}, 2);
    touch(TouchPhase::moved, {160, 50}, 2);
    touch(TouchPhase::ended, {50, 50}, 1);
    touch(TouchPhase::cancelled, {160, 50}, 2);
    ASSERT_EQ(left->seen.size(), 2u);
    EXPECT_EQ(left->seen[1].fingers_down, 2u);
    ASSERT_EQ(right->seen.size(), 3u);
    EXPECT_EQ(right->seen[1].fingers_down, 2u);
    EXPECT_EQ(right->seen[2].phase, TouchPhase::cancelled);
    EXPECT_EQ(right->seen[2].fingers_down, 1u);
}

// The overlay's rule: where the window itself would take the touch, nothing does.
class PassThroughWindow : public Window {
public:
    using Window::Window;
    // Where only the window's own area is hit it answers nullptr, so the touch goes on to the
    // windows below.
    View* hit_test(Point point, const Event* event) override {
        View* hit = Window::hit_test(point, event);
        return hit == this ? nullptr : hit;
    }
};

// The overlay, at the status bar level, lies over the normal window. A tap is a began and an ended
// record, so each tap adds 2: (200, 200) misses control and reaches catcher, (50, 50) lands on
// control; once the overlay is hidden that same point reaches catcher.
TEST_F(Views, ATouchThatNoWindowTakesReachesTheWindowBelow) {
    auto below = shown_window();
    auto catcher = std::make_shared<TouchRecorder>(Rect{0, 0, 375, 667});
    below->add_subview(catcher);
    auto overlay = std::make_shared<PassThroughWindow>(kScreen);
    overlay->set_level(window_level::status_bar);
    overlay->show();
    auto control = std::make_shared<TouchRecorder>(Rect{0, 0, 100, 100});
    overlay->add_subview(control);
    settle();

    tap({200, 200});
    tap({50, 50});
    EXPECT_EQ(catcher->seen.size(), 2u);
    EXPECT_EQ(control->seen.size(), 2u);

    overlay->set_hidden(true);
    settle();
    tap({50, 50});
    EXPECT_EQ(catcher->seen.size(), 4u);
}

// Both views carry the same title; the search answers the centre of the later sibling, second at
// (50, 120), and after it is hidden the centre of first, (50, 20). A title no view carries gives
// an empty answer.
TEST_F(Views, TitlesAreFoundOnTheTopmostVisibleView) {
    struct Titled : View {
        using View::View;
        std::string text;
        std::string title() const override { return text; }
    };
    auto window = shown_window();
    auto first = std::make_shared<Titled>(Rect{0, 0, 100, 40});
    auto second = std::make_shared<Titled>(Rect{0, 100, 100, 40});
    first->text = second->text = "Auto";
    window->add_subview(first);
    window->add_subview(second);
    settle();
    EXPECT_EQ(screen.locate_title("Auto"), (Point{50, 120}));
    second->set_hidden(true);
    EXPECT_EQ(screen.locate_title("Auto"), (Point{50, 20}));
    EXPECT_FALSE(screen.locate_title("Once"));
}

} // namespace
} // namespace qn::platform::ui::testing
