/*
 * Tests how windows route touches and where shown titles can be found. An overlay window at
 * status-bar level must take only the touches that land on its own views and let the rest through
 * to the window below. Titles of a group, its controls and a composite row must be found at the
 * centres of the places where their text is shown.
 */
#include "controls_fixture.h"

#include "tweak/interface/button.h"
#include "tweak/interface/composite-row.h"
#include "tweak/interface/layout-group.h"
#include "tweak/interface/switch.h"
#include "tweak/interface/window.h"

namespace qn::interface::testing {
namespace {

// A full-screen overlay over a window that records what reaches it.
TEST_F(ControlsTest, AnOverlayWindowTakesOnlyTouchesOnItsViews) {
    // The recorder fills the screen below the overlay, so any touch that passes through the
    // overlay reaches it.
    auto below = shown(std::make_shared<ui::testing::TouchRecorder>(ui::Rect{0, 0, 375, 667}));
    auto overlay = std::make_shared<QNWindow>(kScreen);
    overlay->set_level(ui::window_level::status_bar);
    auto button = std::make_shared<QNButton>(ui::Rect{100, 100, 80, 30});
    int presses = 0;
    button->setTarget([&](QNButton&) { ++presses; });
    overlay->add_subview(button);
    overlay->show();
    settle();

    tap({200, 400});
    // One tap is expected to add two entries to the recorder.
    EXPECT_EQ(below->seen.size(), 2u) << "an empty area lets the touch through";
    tap({140, 115});
    EXPECT_EQ(presses, 1);
    // The tap at (140, 115) hits the button, so the count below stays at two.
    EXPECT_EQ(below->seen.size(), 2u);
}

// What a script's title tap finds: the centre of the text's place.
TEST_F(ControlsTest, TitlesAreFoundWhereTheyAreShown) {
    auto group = shown(std::make_shared<QNLayoutGroup>(ui::Rect{0, 100, 300, 80}));
    group->setTitle("Planning Mode");
    auto button = std::make_shared<QNButton>();
    button->setTitle("Save");
    auto toggle = std::make_shared<QNSwitch>();
    toggle->setTitle("8-dir");
    group->setCols(2);
    group->addObject(button);
    group->addObject(toggle);
    group->layout();
    auto row = shown(std::make_shared<QNCompositeRow>(ui::Rect{0, 200, 375, 37.5}));
    row->setPatternIndex(1);

    const struct {
        const char* title;
        ui::Point centre;
    } cases[] = {{"Planning Mode", {150, 120}}, {"Save", {75, 160}}, {"8-dir", {225, 160}}, {"3 aligned", {80, 218.75}}};
    for (const auto& c : cases) EXPECT_EQ(screen.locate_title(c.title), c.centre) << c.title;
    // No shown view has the title "Auto" here, so the search returns nothing.
    EXPECT_FALSE(screen.locate_title("Auto"));
}

} // namespace
} // namespace qn::interface::testing
