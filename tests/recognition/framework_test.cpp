/*
 * Checks the comparison pieces of rune recognition: ColorCompare's inclusive per-channel box,
 * ImageCompare matching a stored picture, RuneFilter pairing a comparator with a rune, and
 * RuneAnalysis applying its rules in order. Cells come from test helpers that build a BlockTrait
 * from a colour or a picture.
 */
#include "tweak/model/block-trait.h"
#include "tweak/recognition/compare.h"
#include "tweak/recognition/rune-analysis.h"
#include "tweak/recognition/rune-filter.h"
#include "tests/recognition/support/cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace qn;
using test::cell_with_color;
using test::expect_same_rune;

TEST(ColorCompare, InclusiveBoxTestedChannelByChannel) {
    const ColorCompare box(RGB(10.0, 20.0, 30.0), RGB(12.0, 22.0, 32.0));
    // NaN compares false with every bound, so any NaN channel falls outside the box.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        RGB color;
        bool inside;
    } cases[] = {
        {RGB(10.0, 20.0, 30.0), true},  // low corner
        {RGB(12.0, 22.0, 32.0), true},  // high corner
        {RGB(11.0, 21.0, 31.0), true},
        {RGB(9.999, 21.0, 31.0), false},
        {RGB(11.0, 22.001, 31.0), false},
        {RGB(11.0, 21.0, 29.5), false},
        {RGB(nan, 21.0, 31.0), false},
        {RGB(11.0, nan, 31.0), false},
        {RGB(11.0, 21.0, nan), false},
    };
    for (const auto& c : cases) {
        const BlockTrait cell = cell_with_color(c.color);
        EXPECT_EQ(box == cell, c.inside) << c.color.msg();
        // For a box the fuzzy score is all or nothing: 1 inside and 0 outside.
        EXPECT_EQ(box.fuzzy_compare(cell), c.inside ? 1.0 : 0.0) << c.color.msg();
    }
}

TEST(ColorCompare, DescribesItsBox) {
    // Each channel prints as (low, high) with one decimal in width 4, so 14.75 shows as 14.8.
    EXPECT_EQ(ColorCompare(RGB(6.0, 13.0, 0.5), RGB(7.8, 14.75, 32.0)).msg(),
              " R( 6.0,  7.8) G(13.0, 14.8) B( 0.5, 32.0)");
}

TEST(ImageCompare, MatchesItsOwnPictureAndTellsWhetherItHasOne) {
    const cv::Mat picture = test::cell_picture(1);
    // archive_string turns the picture into the blob form that ImageCompare's constructor decodes.
    const ImageCompare same(test::archive_string(picture));
    EXPECT_TRUE(same == test::cell_with_image(picture));
    EXPECT_FALSE(same == test::cell_with_image(test::cell_picture(2)));
    EXPECT_EQ(same.msg(), "this is image compare : file status - yes");

    // A blob that cannot be decoded leaves the image empty; it then never matches and scores 0.
    const ImageCompare broken("not a blob");
    EXPECT_TRUE(broken.image.empty());
    EXPECT_FALSE(broken == test::cell_with_image(picture));
    EXPECT_EQ(broken.fuzzy_compare(test::cell_with_image(picture)), 0.0);
    EXPECT_EQ(broken.msg(), "this is image compare : file status - no");
}

TEST(RuneFilter, WithoutComparatorMatchesNothing) {
    // A null comparator: the filter then matches nothing and scores 0.
    const RuneFilter filter(std::shared_ptr<const Compare>(), Rune(RuneType::Fire, PriorityType::Normal, false, true));
    const BlockTrait cell = cell_with_color(RGB(1.0, 1.0, 1.0));
    EXPECT_FALSE(filter == cell);
    EXPECT_EQ(filter.fuzzy_compare(cell), 0.0);
    EXPECT_EQ(filter.msg(), "[R]no set compare");
    // The colour-box constructor builds a colour comparator; msg prefixes the box description with
    // "[R]".
    const RuneFilter box(RGB(1.0, 2.0, 3.0), RGB(4.0, 5.0, 6.0), Rune(RuneType::Fire, PriorityType::Normal, false, true));
    EXPECT_EQ(box.msg(), "[R] R( 1.0,  4.0) G( 2.0,  5.0) B( 3.0,  6.0)");
}

TEST(RuneAnalysis, FirstMatchingRuleWinsAndCopiesAllFields) {
    RuneAnalysis analysis(GameType::KMA);
    Rune first(RuneType::Water, PriorityType::Priority, true, false);
    first.addition_type = RuneAdditionType::Burn;
    // The two boxes overlap from 5 to 10 on every channel, so a cell there matches both rules.
    analysis.add(RGB(0.0, 0.0, 0.0), RGB(10.0, 10.0, 10.0), first);
    analysis.add(RGB(5.0, 5.0, 5.0), RGB(20.0, 20.0, 20.0), Rune(RuneType::Fire, PriorityType::Normal, false, true));

    Rune rune;
    // First match wins: 7 lies in both boxes, and the first rule's type, priority, flags and
    // addition are all copied.
    analysis.analysis(cell_with_color(RGB(7.0, 7.0, 7.0)), rune); // in both boxes
    expect_same_rune(rune, first);
    rune = Rune();
    analysis.analysis(cell_with_color(RGB(15.0, 15.0, 15.0)), rune);
    EXPECT_EQ(rune.type, RuneType::Fire);
    EXPECT_EQ(analysis.game(), GameType::KMA);
}

TEST(RuneAnalysis, UnmatchedCellKeepsItsRuneUnchanged) {
    RuneAnalysis analysis(GameType::MASM);
    analysis.add(RGB(0.0, 0.0, 0.0), RGB(1.0, 1.0, 1.0), Rune(RuneType::Heart, PriorityType::Normal, false, true));
    // A non-default incoming rune: with no match nothing is written, not even a reset to Unknown.
    Rune incoming(RuneType::Unknown, PriorityType::Reserve, true, true);
    incoming.addition_type = RuneAdditionType::Special;
    const Rune before = incoming;
    analysis.analysis(cell_with_color(RGB(2.0, 2.0, 2.0)), incoming);
    expect_same_rune(incoming, before);
}

} // namespace
