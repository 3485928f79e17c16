/*
 * Tests the quick bar over the emulated TOS game: its row layout by screen class, its place above
 * the board, what the buttons start, sliding to a strip at the left edge and back, refusing an
 * oversized icon, and reporting presses to a delegate. The QuickBar fixture brings the bar up by
 * opening the Function page, tapping QMenu and waiting out the panel's exit. Each tap is given in
 * the bar's own coordinates and converted to a screen point first, so taps follow the bar as it
 * slides. Every check reads the bar afresh through the handler's bridge.
 */
#include "setting_pages_fixture.h"

#include "emulator/emulated-game.h"
#include "qn/platform/ui/screen.h"
#include "qn/platform/device_files.h"
#include "tests/support/picture_headers.h"
#include "tweak/interface/quick-bar.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace qn::test {
namespace {

// The quick bar over the running game, toggled on from the Function page
// and pressed where its buttons show.
class QuickBar : public SettingPagesTest {
protected:
    // Starts TOS on the given screen class, then brings the bar up the way a person would.
    void open_bar(std::uint8_t screen_class = 5) {
        start(GameType::TOS, {}, screen_class);
        show_bar();
    }
    void show_bar() {
        open("FunctionSettingView");
        tap_title("QMenu");
        pass(0.5); // the setting panel goes
        // A failed assert here returns only from this helper; callers that go on to use the bar
        // check it again, as the icon test does.
        ASSERT_TRUE(bar()) << "the bar is up";
    }

    static const std::shared_ptr<QNQuickBar>& bar() { return handler().bridge().bar(); }
    // A tap at a point of the bar.
    void tap_bar(ui::Point point) {
        // Converting from the bar's coordinates to screen coordinates keeps a tap on the same
        // button wherever the bar has slid.
        const ui::Point at = bar()->convert_to(point, nullptr);
        tap_screen(at);
    }
    void tap_button(std::size_t i) {
        const ui::Rect frame = bar()->buttons()[i]->frame();
        // The button's centre: a frame of {30, 2.5, 35, 35} gives (47.5, 20).
        tap_bar({frame.x + frame.width / 2, frame.y + frame.height / 2});
    }
    bool tip_shown(const std::string& text) const {
        // Searches everything shown since the watch was last cleared, not only what followed the
        // tap.
        return std::any_of(watch.shown().begin(), watch.shown().end(),
                           [&](const auto& entry) { return entry.what == Watch::Shown::Tip && entry.text == text; });
    }
    std::size_t turns() { return shell().front_game()->turns().size(); }
};

// Values are indices into buttons(), so this order must match the bar's.
enum Button : std::size_t { kStop, kCombo, kQuestion, kSimulate, kSmoke, kBoundary, kClose };

TEST_F(QuickBar, TheRowIsCentredWithAnEmptyComboSlot) {
    const struct {
        std::uint8_t screen_class;
        double width;
        double side;
        double x0;
    } cases[] = {{1, 320, 35, 30}, {3, 768, 45, 219}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.width);
        start(GameType::TOS, {}, test.screen_class);
        // Builds the bar without the setting page; releasing it at the end of each case lets the
        // next case start fresh.
        handler().bridge().initInterface();
        ASSERT_EQ(ui::main_screen_bounds().width, test.width);
        const auto& buttons = bar()->buttons();
        ASSERT_EQ(buttons.size(), 7u);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->frame(), (ui::Rect{test.x0 + i * (test.side + 2.5), 2.5, test.side, test.side}));
            // The combo button keeps its slot while hidden, so the row's spacing stays the same.
            EXPECT_EQ(buttons[i]->hidden(), i == kCombo);
        }
        handler().bridge().releaseInterface();
    }
}

TEST_F(QuickBar, StandsAboveTheBoardAndShowsTipsAtTheFoot) {
    open_bar();
    const GameLayout& layout = g_game_settings.layout;
    // The bar's bottom edge sits 20 above a band of member height, which itself ends 20 above the
    // board's top.
    EXPECT_DOUBLE_EQ(bar()->frame().y + bar()->frame().height,
                     layout.screen_y() - 20 - layout.screen_member_height() - 20);
    const ui::Rect screen = ui::main_screen_bounds();
    EXPECT_EQ(handler().bridge().tip()->frame(), (ui::Rect{0, screen.height - 12, screen.width, 12}));
    tap_button(kSmoke);
    EXPECT_TRUE(tip_shown("Smoke planning..."));
    EXPECT_EQ(handler().bridge().tip()->text(), "Smoke planning...");
}

TEST_F(QuickBar, StopEndsARunningAuto) {
    open_bar();
    handler().activate();
    pass(0.1);
    tap_title("Auto");
    pass(15);
    ASSERT_GT(turns(), 0u) << "the loop plays";
    tap_button(kStop);
    // Lets a replay already under way finish before the count is taken.
    pass(3); // a replay under way ends
    const std::size_t stopped = turns();
    pass(15);
    EXPECT_EQ(turns(), stopped);
}

TEST_F(QuickBar, BoundaryBreakAndSmokeStartTheirPlans) {
    open_bar();
    tap_button(kBoundary);
    EXPECT_TRUE(tip_shown("Boundary break planning..."));
    EXPECT_FALSE(bar()->show()) << "out of the way at once";
    // Slid left until only barHideWidth of its right edge stays on screen.
    EXPECT_EQ(bar()->frame().x, -(bar()->frame().width - QNQuickBar::barHideWidth()));
    watch.clear();
    // Five points in from the bar's right end lands on the visible strip, which brings the bar
    // back.
    tap_bar({bar()->frame().width - 5, 40});
    pass(0.6);
    tap_button(kSmoke);
    EXPECT_TRUE(tip_shown("Smoke planning..."));
}

TEST_F(QuickBar, CloseSlidesToTheEdgeAndTheStripBringsItBack) {
    open_bar();
    const ui::Rect shown = bar()->frame();
    tap_button(kClose);
    EXPECT_FALSE(bar()->show());
    pass(0.6);
    const ui::Rect hidden = bar()->presented_frame();
    EXPECT_DOUBLE_EQ(hidden.x, -(shown.width - QNQuickBar::barHideWidth()));
    EXPECT_FALSE(bar()->barButton()->hidden());
    // Hiding again changes nothing.
    bar()->hideWithAnimation(true);
    pass(0.6);
    EXPECT_EQ(bar()->presented_frame(), hidden);

    // The strip: the rightmost points of the bar, at the left edge of the screen.
    tap_screen({QNQuickBar::barHideWidth() / 2, shown.y + shown.height / 2});
    pass(0.6);
    EXPECT_TRUE(bar()->show());
    EXPECT_EQ(bar()->presented_frame(), shown);
    EXPECT_TRUE(bar()->barButton()->hidden());
}

TEST_F(QuickBar, AnIconLargerThanAnyScreenIsRefusedFromItsHeader) {
    start();
    // 20000x20000 behind a 16x16 decoy: decoded, it would take gigabytes.
    std::ofstream(*platform::host_path(std::string(kSystemBundle) + "/Resource/icon_stop.png"), std::ios::binary)
        << lying_jpeg();
    show_bar();
    ASSERT_TRUE(bar());
    EXPECT_EQ(bar()->buttons()[kStop]->current_image(), nullptr);
    EXPECT_NE(bar()->buttons()[kQuestion]->current_image(), nullptr);
}

// Counts what the bar reports.
class Reports : public QNQuickBarDelegate {
public:
    std::vector<std::string> seen;
    void onQuickBarPressEmpty() override { seen.push_back("empty"); }
    void onQuickBarPressStopButton(Button&) override { seen.push_back("stop"); }
    void onQuickBarPressComboButton(Button&) override { seen.push_back("combo"); }
    void onQuickBarPressQuestionButton(Button&) override { seen.push_back("question"); }
    void onQuickBarPressSimulateButton(Button&) override { seen.push_back("simulate"); }
    void onQuickBarPressSmokeButton(Button&) override { seen.push_back("smoke"); }
    void onQuickBarPressBoundaryBreakingButton(Button&) override { seen.push_back("boundary"); }
    void onQuickBarPressClose(Button&) override { seen.push_back("close"); }
};

TEST_F(QuickBar, APressOnTheEmptyAreaIsReportedAndReachesNoGame) {
    open_bar();
    Reports reports;
    bar()->setDelegate(&reports);
    // Beside the button row: the banner fills the bar below it.
    tap_bar({20, 20});
    tap_button(kStop);
    // Reports is a local that dies with the test while the bar may live on, so the bridge is made
    // delegate again first.
    bar()->setDelegate(&handler().bridge());
    EXPECT_EQ(reports.seen, (std::vector<std::string>{"empty", "stop"}));
    // Both presses stop at the bar, so the game records no turn.
    EXPECT_EQ(turns(), 0u) << "the game never saw the finger";
}

} // namespace
} // namespace qn::test
