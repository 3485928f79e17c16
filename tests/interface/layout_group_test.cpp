/*
 * Tests a layout group that places its children in a grid. Each case builds a 300-wide group with
 * a column count, height, title and largest cell height, adds every child twice and lays out; the
 * children must be listed once, be the only subviews, and get the listed frames. A second test
 * removes a child and lays out again.
 */
#include "controls_fixture.h"

#include "tweak/interface/layout-group.h"

#include <string>
#include <vector>

namespace qn::interface::testing {
namespace {

struct Grid {
    const char* name;
    std::size_t children;
    std::uint64_t cols;
    double height;
    std::string title;
    double maxHeight;
    // Of the children, in order.
    std::vector<ui::Rect> frames;
};

class LayoutGroupGrid : public ControlsTest, public ::testing::WithParamInterface<Grid> {};

TEST_P(LayoutGroupGrid, PlacesTheChildrenRowByRow) {
    const Grid& grid = GetParam();
    auto group = shown(std::make_shared<QNLayoutGroup>(ui::Rect{0, 0, 300, grid.height}));
    group->setCols(grid.cols);
    group->setMaxHeight(grid.maxHeight);
    group->setTitle(grid.title);
    // Added straight as a subview, not through addObject, so layout() must drop it.
    auto stale = std::make_shared<ui::View>();
    group->add_subview(stale);
    std::vector<ui::View::Ref> children;
    for (std::size_t i = 0; i < grid.children; ++i) {
        children.push_back(std::make_shared<ui::View>());
        group->addObject(children.back());
        // The second add of the same view is ignored: objs() lists each child once.
        group->addObject(children.back());
    }

    group->layout();

    EXPECT_EQ(group->objs(), children);
    EXPECT_EQ(group->subviews(), children) << "earlier subviews are gone";
    ASSERT_EQ(children.size(), grid.frames.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ui::Rect f = children[i]->frame();
        const ui::Rect e = grid.frames[i];
        // Compared field by field so rounding in the computed positions is tolerated.
        EXPECT_DOUBLE_EQ(f.x, e.x) << i;
        EXPECT_DOUBLE_EQ(f.y, e.y) << i;
        EXPECT_DOUBLE_EQ(f.width, e.width) << i;
        EXPECT_DOUBLE_EQ(f.height, e.height) << i;
    }
}

// Widths are 300 / cols. Seven children fill rows of three, the seventh alone at (0, 80); the
// titled case starts its rows at y 30; one column of two in a group 400 tall keeps cells 40 tall
// at y 0 and 40; no children gives no frames.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutGroupGrid,
    ::testing::Values(
        // Three rows of cells min(40, 120 / 3) tall.
        Grid{"seven_in_three_columns", 7, 3, 120, "", 40,
             {{0, 0, 100, 40}, {100, 0, 100, 40}, {200, 0, 100, 40}, {0, 40, 100, 40}, {100, 40, 100, 40},
              {200, 40, 100, 40}, {0, 80, 100, 40}}},
        // Under a band of 30, cells min(30, 90 / 3) tall.
        Grid{"titled", 7, 3, 120, "Attack", 30,
             {{0, 30, 100, 30}, {100, 30, 100, 30}, {200, 30, 100, 30}, {0, 60, 100, 30}, {100, 60, 100, 30},
              {200, 60, 100, 30}, {0, 90, 100, 30}}},
        // A taller group keeps cells of maxHeight.
        Grid{"taller_than_needed", 2, 1, 400, "", 40, {{0, 0, 300, 40}, {0, 40, 300, 40}}},
        Grid{"empty", 0, 3, 120, "", 40, {}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ControlsTest, ARemovedChildIsLeftOutOfTheNextLayout) {
    auto group = shown(std::make_shared<QNLayoutGroup>(ui::Rect{0, 0, 300, 80}));
    auto first = std::make_shared<ui::View>();
    auto second = std::make_shared<ui::View>();
    group->addObject(first);
    group->addObject(second);
    group->layout();
    group->removeObject(first);
    group->layout();
    // The removed view is taken out of the group's subviews as well as its list.
    EXPECT_EQ(group->subviews(), std::vector<ui::View::Ref>{second});
    EXPECT_EQ(first->superview(), nullptr);
    // With the first gone, the second takes the top cell at y 0.
    EXPECT_DOUBLE_EQ(second->frame().y, 0);
}

} // namespace
} // namespace qn::interface::testing
