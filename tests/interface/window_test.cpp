#include "controls_fixture.h"

#include "tweak/interface/button.h"
#include "tweak/interface/window.h"

namespace qn::interface::testing {
namespace {

// A full-screen overlay over a window that records what reaches it.
TEST_F(ControlsTest, AnOverlayWindowTakesOnlyTouchesOnItsViews) {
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
    EXPECT_EQ(below->seen.size(), 2u) << "an empty area lets the touch through";
    tap({140, 115});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(below->seen.size(), 2u);
}

} // namespace
} // namespace qn::interface::testing
