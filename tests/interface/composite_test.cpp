/*
 * Checks that the composite view builds one row per colour, in a fixed order, stacked down its
 * height and filled from the global game settings. The fixture pushes those settings before each
 * test and pops them after, so the values set here do not reach other tests.
 */
#include "controls_fixture.h"

#include "tweak/interface/composite.h"
#include "tweak/model/settings.h"

#include <string>

namespace qn::interface::testing {
namespace {

class CompositeTest : public ControlsTest {
protected:
    CompositeTest() { g_game_settings.push(); }
    ~CompositeTest() override { g_game_settings.pop(); }
};

TEST_F(CompositeTest, HasARowPerColourFilledFromTheGameSettings) {
    // Set before the composite is made, so its rows start from these values.
    g_game_settings.attack_pattern[static_cast<int>(RuneType::Fire)] = AttackPatternType::Aligned4;
    g_game_settings.rune_priority[static_cast<int>(RuneType::Dark)] = PriorityType::Reserve;
    g_game_settings.rune_priority[static_cast<int>(RuneType::Heart)] = PriorityType::Priority;
    auto composite = shown(std::make_shared<QNComposite>(ui::Rect{0, 0, 300, 225}));

    const char* names[] = {"Heart", "Water", "Fire", "Forest", "Light", "Dark"};
    ASSERT_EQ(composite->rows().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& row = composite->rows()[i];
        EXPECT_EQ(row->name(), names[i]);
        // 225 / 6 = 37.5, so row i starts at 37.5 × i, for example y 75 for Fire at index 2.
        EXPECT_EQ(row->frame(), (ui::Rect{0, 37.5 * static_cast<double>(i), 300, 37.5}));
        EXPECT_EQ(row->superview(), composite.get());
    }
    EXPECT_EQ(composite->rows()[2]->pattern(), "4 aligned");
    EXPECT_EQ(composite->rows()[1]->pattern(), "Auto");
    // Reserve reads back 0 and Priority 2, while Forest, left unset, reads 1.
    EXPECT_EQ(composite->rows()[5]->priorityIndex(), 0);
    EXPECT_EQ(composite->rows()[0]->priorityIndex(), 2);
    EXPECT_EQ(composite->rows()[3]->priorityIndex(), 1);
}

} // namespace
} // namespace qn::interface::testing
