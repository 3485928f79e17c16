/*
 * Checks QNAlertView through the ControlsTest fixture. Alerts report the pressed button and then
 * the closing to their delegate. The alert's tag mirrors the platform alert's. Clear-style panels
 * are zoomed by a preference, centred, and drawn above the overlay. Recorder holds the alert and
 * drops it inside the dismiss callback, so the tests also cover an alert losing its last test-side
 * reference while closing.
 */
#include "controls_fixture.h"

#include "tweak/interface/alert-view.h"
#include "tweak/interface/layout-common.h"

#include <string>
#include <vector>

namespace qn::interface::testing {
namespace {

// Keeps the presenter's messages in order; drops the presenter when it
// closes, as the overlay's owner does.
class Recorder : public QNAlertViewDelegate {
public:
    void onAlertWillDismiss(QNAlertView&) override {
        heard.push_back("dismiss");
        // Drops the test's reference to the alert inside the alert's own dismiss callback;
        // drop_on_dismiss starts true.
        if (drop_on_dismiss) held.reset();
    }
    void onAlertPressConfirm(QNAlertView&) override { heard.push_back("confirm"); }
    void onAlertPressCancel(QNAlertView&) override { heard.push_back("cancel"); }

    QNAlertView::Ref held;
    bool drop_on_dismiss = true;
    std::vector<std::string> heard;
};

class Presenter : public ControlsTest {
protected:
    std::shared_ptr<ui::View> panelView() {
        auto view = std::make_shared<ui::View>(ui::Rect{0, 0, 260, 440});
        return view;
    }
    Recorder recorder;
};

struct Press {
    const char* name;
    const char* button;
    std::vector<std::string> heard;
};

// Each Press names a button title and the delegate messages expected after tapping it: the press
// first, then the dismissal.
class AlertPresses : public Presenter, public ::testing::WithParamInterface<Press> {};

TEST_P(AlertPresses, ReportThePressThenTheClosing) {
    recorder.held = QNAlertView::bothCancelAndConfirmStyle();
    recorder.held->setDelegate(&recorder);
    recorder.held->setMessage("Board was changed");
    recorder.held->showWithADBanner();
    settle();
    // settle after showing lets the alert reach the screen before its button is looked up by
    // title.
    const auto button = screen.locate_title(GetParam().button);
    ASSERT_TRUE(button);
    tap(*button);
    settle();
    EXPECT_EQ(recorder.heard, GetParam().heard);
    EXPECT_FALSE(recorder.held) << "dropped inside its own closing";
    EXPECT_FALSE(screen.locate_title("Board was changed")) << "off the screen";
}

INSTANTIATE_TEST_SUITE_P(Buttons, AlertPresses,
                         ::testing::Values(Press{"cancel", "Cancel", {"cancel", "dismiss"}},
                                           Press{"ok", "OK", {"confirm", "dismiss"}}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Presenter, ACancelOnlyAlertHasNoOkButton) {
    auto alert = QNAlertView::onlyCancelStyle();
    alert->setMessage("Can't decode board");
    alert->showWithADBanner();
    settle();
    EXPECT_TRUE(screen.locate_title("Cancel"));
    EXPECT_FALSE(screen.locate_title("OK"));
    alert->dismissWithClickedButtonIndex(0, false);
}

TEST_F(Presenter, TheTagIsThePlatformAlertsTag) {
    const auto alert = QNAlertView::onlyCancelStyle();
    // The tag starts at 0 and is shared both ways with obj()'s tag, negative values included.
    EXPECT_EQ(alert->tag(), 0);
    alert->setTag(7);
    EXPECT_EQ(alert->obj()->tag(), 7);
    alert->obj()->set_tag(-3);
    EXPECT_EQ(alert->tag(), -3);
}

struct Zoom {
    const char* name;
    ui::Size screen;
    double scale;
};

class PanelZoom : public ::testing::TestWithParam<Zoom> {};

// The setting container's panel is 280 x 460 (260 x 440 and a margin).
TEST_P(PanelZoom, GrowsTheSettingPanelWithinItsLimits) {
    EXPECT_NEAR(QNAlertView::zoomScale(GetParam().screen, {280, 460}), GetParam().scale, 1e-3);
}

// The expected values fit 0.8 of the screen width over the panel width, held between 1 and 1.5:
// 0.8 × 320 / 280 ≈ 0.91 rises to 1, 0.8 × 768 / 280 ≈ 2.19 falls to 1.5, and 375 gives about
// 1.07.
INSTANTIATE_TEST_SUITE_P(Screens, PanelZoom,
                         ::testing::Values(Zoom{"phone_320x568_never_shrinks", {320, 568}, 1.0},
                                           Zoom{"tablet_768x1024_capped", {768, 1024}, 1.5},
                                           Zoom{"phone_375x667", {375, 667}, 0.8 * 375 / 280}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct PanelCase {
    const char* name;
    bool zoom;
    // Just inside the zoomed panel's left edge, outside the plain one's.
    bool white_at_x42;
};

class PanelShown : public Presenter, public ::testing::WithParamInterface<PanelCase> {};

// On the 375 x 667 screen the 280 x 460 panel spans x 47.5 to 327.5, or
// 37.5 to 337.5 when zoomed.
TEST_P(PanelShown, IsCentredWhiteAndAboveTheOverlay) {
    // The zoom comes from the KeyMenuZoomIn preference, set along with the language before the
    // panel is shown.
    app_preference().setContent(QNPreferences::Dictionary{{"KeyLanguage", std::string("en")},
                                                          {"KeyMenuZoomIn", GetParam().zoom}});
    window->set_background_colour(colour::green);
    auto panel = QNAlertView::clearStyle();
    panel->showWithView(panelView());
    ASSERT_TRUE(panel->window());
    // The panel's window sits above the status bar level, by no more than 100.
    EXPECT_GT(panel->window()->level(), ui::window_level::status_bar);
    EXPECT_LE(panel->window()->level(), ui::window_level::status_bar + 100);
    const cv::Mat pixels = frame();
    // The centre (187, 333) is white in both cases, and x 20 lies outside either panel, where the
    // green overlay window shows.
    EXPECT_TRUE(looks(colour_at(pixels, {187, 333}), kWhite));
    EXPECT_TRUE(looks(colour_at(pixels, {20, 333}), kGreen));
    // Zoomed, the panel is about 1.07 × 280 = 300 wide and starts at 37.5, so x 42 is inside it
    // only when zoomed.
    EXPECT_TRUE(looks(colour_at(pixels, {42, 333}), GetParam().white_at_x42 ? kWhite : kGreen));
}

INSTANTIATE_TEST_SUITE_P(Zoom, PanelShown,
                         ::testing::Values(PanelCase{"natural_size", false, false}, PanelCase{"zoomed", true, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(Presenter, ClosingAPanelTakesItsWindowAwayAndTellsTwice) {
    window->set_background_colour(colour::green);
    recorder.held = QNAlertView::clearStyle();
    recorder.held->setDelegate(&recorder);
    auto view = panelView();
    recorder.held->showWithView(view);
    recorder.held->dismiss();
    // One dismiss call reaches the delegate twice, even though the first notice already drops
    // held.
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{"dismiss", "dismiss"}));
    // The view is taken out of the panel, and the green window shows again where the panel stood.
    EXPECT_FALSE(view->superview());
    EXPECT_TRUE(looks(colour_at(frame(), {187, 333}), kGreen));
}

} // namespace
} // namespace qn::interface::testing
