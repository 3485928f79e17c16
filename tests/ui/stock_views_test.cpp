/*
 * Tests stock views and helpers: page-control taps, text-view scrolling and line heights, alert
 * views with their delegate and lifetime, the class registry, a window's root view controller and
 * image placement for content modes. Views are put into windows from shown_window. They are
 * checked through touches, model values, rendered pixels, or screen.locate_title after settle().
 * AlertRecorder turns the three alert delegate calls into strings so their order can be compared
 * as one list.
 */
#include "ui_fixture.h"

#include "qn/platform/ui/alert_view.h"
#include "qn/platform/ui/class_registry.h"
#include "qn/platform/ui/image_view.h"
#include "qn/platform/ui/label.h"
#include "qn/platform/ui/page_control.h"
#include "qn/platform/ui/text_view.h"
#include "qn/platform/ui/view_controller.h"

#include <string>
#include <vector>

namespace qn::platform::ui::testing {
namespace {

using StockViews = UiTest;

TEST_F(StockViews, APageControlTapGoesAPageTowardTheTappedSide) {
    auto window = shown_window();
    auto pages = std::make_shared<PageControl>(Rect{0, 342.5, 260, 20});
    pages->set_number_of_pages(10);
    window->add_subview(pages);
    std::vector<int> changes;
    // The target reads current_page when it is called, so each record is the page after the
    // change.
    pages->add_target(ControlEvent::value_changed, [&](Control&, const Event*) { changes.push_back(pages->current_page()); });

    const double dot0 = pages->dot_centre(0).x;
    // Each tap to one side of the current dot moves one page that way. Two taps on the right reach
    // page 2, then taps at dot 0 and just left of it step back to 1 and 0.
    tap({dot0 + 100, 350});
    tap({dot0 + 100, 350});
    tap({dot0, 350});
    tap({dot0 - 5, 350});
    EXPECT_EQ(changes, (std::vector<int>{1, 2, 1, 0}));
    tap({dot0 - 5, 350});
    EXPECT_EQ(changes.size(), 4u) << "no page before the first";
    // 42 is clamped to the last page, 9, and setting the page from code sends no value_changed.
    pages->set_current_page(42);
    EXPECT_EQ(pages->current_page(), 9);
    EXPECT_EQ(changes.size(), 4u);
}

TEST_F(StockViews, ATextViewScrollsText) {
    auto window = shown_window();
    auto text = std::make_shared<TextView>(Rect{0, 0, 200, 100});
    std::string lines;
    // Forty copies of a wrapping sentence make the content far taller than the 100-point view.
    for (int i = 0; i < 40; ++i) lines += "A line of the licence text that wraps. ";
    text->set_text(lines);
    window->add_subview(text);
    EXPECT_EQ(text->content_size().width, 200);
    EXPECT_GT(text->content_size().height, 300);
    touch(TouchPhase::began, {100, 90});
    // With no time between moves, the content ends 60 points down: the 80-point drag less 20.
    for (double y = 80; y >= 10; y -= 10) touch(TouchPhase::moved, {100, y});
    touch(TouchPhase::ended, {100, 10});
    EXPECT_EQ(text->content_offset(), (Point{0, 60}));

    // A flick: 10 points every frame, then let go; it glides on and slows down.
    touch(TouchPhase::began, {100, 90});
    for (double y = 80; y >= 10; y -= 10) {
        env.time.advance(1.0 / 60);
        touch(TouchPhase::moved, {100, y});
    }
    touch(TouchPhase::ended, {100, 10});
    // Released mid-flick, the content must travel more than 50 points further within 0.5 s. After
    // 3 s more it has stopped within its range.
    const double released = text->content_offset().y;
    env.time.advance(0.5);
    const double gliding = text->content_offset().y;
    EXPECT_GT(gliding, released + 50);
    env.time.advance(3);
    // max is the largest offset that still keeps the 100-point view filled.
    const double max = text->content_size().height - 100;
    EXPECT_GT(text->content_offset().y, gliding);
    EXPECT_LE(text->content_offset().y, max);
    EXPECT_FALSE(text->decelerating());
}

TEST_F(StockViews, ATextViewsEmptyLineIsAsTallAsALineOfText) {
    auto window = shown_window();
    auto with_empty_line = std::make_shared<TextView>(Rect{0, 0, 150, 200});
    with_empty_line->set_text("A\n\nX\n");
    auto with_text_line = std::make_shared<TextView>(Rect{180, 0, 150, 200});
    with_text_line->set_text("A\nB\nX\n");
    window->add_subview(with_empty_line);
    window->add_subview(with_text_line);
    const cv::Mat shown = frame();
    // The screen row of the lowest dark pixel between two columns of points.
    const auto lowest_ink = [&](double from, double to) {
        // Columns are doubled because the frame holds two pixels per point. A first channel below
        // 128 counts as ink.
        for (int y = shown.rows - 1; y >= 0; --y) {
            for (int x = static_cast<int>(from * 2); x < static_cast<int>(to * 2); ++x) {
                if (shown.at<cv::Vec4b>(y, x)[0] < 128) return y;
            }
        }
        return -1;
    };
    // Both texts have X on their third line, so equal lowest rows mean the empty second line took
    // a full line's height.
    const int x_line = lowest_ink(180, 330);
    ASSERT_GT(x_line, 0);
    EXPECT_EQ(lowest_ink(0, 150), x_line) << "the third line at the same height";
}

class AlertRecorder : public AlertViewDelegate {
public:
    void clicked_button(AlertView&, int index) override { heard.push_back("clicked " + std::to_string(index)); }
    void will_dismiss(AlertView&, int index) override { heard.push_back("will dismiss " + std::to_string(index)); }
    void did_dismiss(AlertView&, int index) override { heard.push_back("did dismiss " + std::to_string(index)); }
    std::vector<std::string> heard;
};

TEST_F(StockViews, AnAlertTellsItsDelegateThePressedButtonAndCloses) {
    AlertRecorder recorder;
    auto background = shown_window();
    int game_taps = 0;
    struct Counter : View {
        using View::View;
        // Points at the test's counter. It is set after construction and before any touch.
        int* count = nullptr;
        void touches_ended(const TouchList&, const Event&) override { ++*count; }
    };
    auto below = std::make_shared<Counter>(kScreen);
    below->count = &game_taps;
    background->add_subview(below);

    // The alert has an empty title, a message, Cancel and one other button. Cancel is index 0, so
    // OK is 1.
    auto alert = std::make_shared<AlertView>("", "Unsupported game", "Cancel", std::vector<std::string>{"OK"});
    alert->set_delegate(&recorder);
    EXPECT_EQ(alert->number_of_buttons(), 2);
    EXPECT_EQ(alert->cancel_button_index(), 0);
    alert->show();
    settle();
    ASSERT_TRUE(screen.locate_title("OK"));
    ASSERT_TRUE(screen.locate_title("Unsupported game"));
    // The tap at (5, 5) lands over the full-screen Counter, yet the shown alert keeps it.
    tap({5, 5});
    EXPECT_EQ(game_taps, 0) << "a shown alert takes every touch";

    // The owner lets go of the alert as soon as it hears of the press.
    std::weak_ptr<AlertView> watched = alert;
    alert.reset();
    tap(*screen.locate_title("OK"));
    // The delegate hears clicked, then will dismiss, then did dismiss, each with the pressed
    // index. After that the alert, held only by the weak pointer, has expired.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"clicked 1", "will dismiss 1", "did dismiss 1"}));
    EXPECT_TRUE(watched.expired());
    settle();
    EXPECT_FALSE(screen.locate_title("OK"));
    // Once the alert is gone, taps reach the view below again.
    tap({5, 5});
    EXPECT_EQ(game_taps, 1);
}

TEST_F(StockViews, AnAlertDismissedByCodeTellsNoClick) {
    AlertRecorder recorder;
    auto alert = std::make_shared<AlertView>("Title", "", "Cancel");
    alert->set_delegate(&recorder);
    auto accessory = std::make_shared<View>(Rect{0, 0, 260, 40});
    alert->set_accessory_view(accessory);
    alert->show();
    EXPECT_TRUE(alert->visible());
    EXPECT_EQ(accessory->window(), alert->window());
    // Dismissing from code reports the cancel index, 0, to will dismiss and did dismiss, but sends
    // no click.
    alert->dismiss();
    EXPECT_FALSE(alert->visible());
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"will dismiss 0", "did dismiss 0"}));
    // A second dismissal of a closed alert reports nothing.
    alert->dismiss_with_clicked_button(0, false);
    EXPECT_EQ(recorder.heard.size(), 2u) << "a closed alert closes once";
}

struct Page : Object {
    std::string name = "Page";
};

TEST_F(StockViews, TheClassRegistryMakesObjectsByName) {
    ClassRegistry& registry = ClassRegistry::shared();
    // Page is registered under a view name. create makes a fresh object on each call and gives
    // nullptr for names never added.
    registry.add<Page>("AboutSettingView");
    const auto made = registry.create("AboutSettingView");
    ASSERT_NE(std::dynamic_pointer_cast<Page>(made), nullptr);
    EXPECT_NE(registry.create("AboutSettingView"), made) << "a new object each time";
    EXPECT_EQ(registry.create("NoSuchView"), nullptr);
    EXPECT_TRUE(registry.knows("AboutSettingView"));
}

TEST_F(StockViews, AWindowsRootViewControllerFillsIt) {
    struct Banner : ViewController {
        int loads = 0;
        void view_did_load() override {
            ++loads;
            view()->set_background_colour(Colour{0, 1, 0, 1});
        }
    };
    auto window = shown_window({0, 0, 375, 300});
    auto controller = std::make_shared<Banner>();
    // Setting the root controller loads its view once, makes that view a subview and sizes it to
    // the window's 375 x 300.
    window->set_root_view_controller(controller);
    EXPECT_EQ(controller->view()->superview(), window.get());
    EXPECT_EQ(controller->view()->frame(), (Rect{0, 0, 375, 300}));
    EXPECT_EQ(controller->loads, 1);
    EXPECT_EQ(colour_at(frame(), {100, 100}), (cv::Vec3b{0, 255, 0}));
    // Clearing the root controller detaches the view from the window, while the controller still
    // holds it.
    window->set_root_view_controller(nullptr);
    EXPECT_EQ(controller->view()->superview(), nullptr);
}

TEST(ImagePlacement, ContentModesPlaceTheImage) {
    const Rect box{0, 60, 260, 235};
    // aspect_fit scales 640 x 470 by min(260 / 640, 235 / 470) = 0.40625 to 260 x 190.9375 and
    // centres it at y = 60 + (235 - 190.9375) / 2 = 82.03125. center keeps 100 x 100 at (80,
    // 127.5), and scale_to_fill fills the box.
    EXPECT_EQ(ImageView::placement({640, 470}, box, ContentMode::aspect_fit), (Rect{0, 82.03125, 260, 190.9375}));
    EXPECT_EQ(ImageView::placement({100, 100}, box, ContentMode::center), (Rect{80, 127.5, 100, 100}));
    EXPECT_EQ(ImageView::placement({100, 100}, box, ContentMode::scale_to_fill), box);
}

} // namespace
} // namespace qn::platform::ui::testing
