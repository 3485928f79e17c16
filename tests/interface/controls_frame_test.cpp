/*
 * Draws the picture made by the controls-frame tool and samples points inside each control's
 * region, checking each against the colour that control's state should draw in. The global game
 * settings are pushed before the test and popped after it.
 */
#include "controls_fixture.h"

#include "tools/qn-controls-frame/controls-frame.h"
#include "tweak/model/settings.h"

namespace qn::interface::testing {
namespace {

using namespace qn::tools::controls_frame;

class ControlsFrameTest : public ControlsTest {
protected:
    ControlsFrameTest() { g_game_settings.push(); }
    ~ControlsFrameTest() override { g_game_settings.pop(); }
};

// The picture in docs/ shows each control as it draws itself.
TEST_F(ControlsFrameTest, ShowsEachControlsLook) {
    const cv::Mat picture = tools::draw_controls_frame(screen);
    ASSERT_EQ(picture.cols, 750);
    // The picture's height must be exactly twice kHeight, and its width 750.
    ASSERT_EQ(picture.rows, static_cast<int>(kHeight * 2));
    // Switches in two columns under a 40-point title band, 40 tall.
    const double column = kSwitches.width / 2;
    // Plain switches are sampled 4 points in from their column's left and 44 below the region's
    // top; light switches 4 points left of 95 % across their column, 100 below.
    const struct {
        const char* what;
        ui::Point point;
        cv::Vec3b colour;
    } checks[] = {
        {"plain switch on", {kSwitches.x + 4, kSwitches.y + 44}, kAccent},
        {"plain switch off", {kSwitches.x + column + 4, kSwitches.y + 44}, kWhite},
        {"light switch on", {kSwitches.x + 0.95 * column - 4, kSwitches.y + 100}, kGreen},
        {"light switch off", {kSwitches.x + column + 0.95 * column - 4, kSwitches.y + 100}, kGrey},
        {"held button", {kButtons.x + 4, kButtons.y + 4}, kLightGrey},
        {"button at rest", {kButtons.x + kButtons.width - 4, kButtons.y + 4}, kWhite},
        // "+" of the heart row, selected.
        {"selected segment", {kComposite.x + 170, kComposite.y + 8}, kAccent},
    };
    for (const auto& check : checks) EXPECT_TRUE(looks(colour_at(picture, check.point), check.colour)) << check.what;
}

} // namespace
} // namespace qn::interface::testing
