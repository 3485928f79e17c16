// The puzzle-frame templates are read once per process: this program reads
// them from the project's own archive.
#include "tweak/recognition/puzzle-shield.h"
#include "tests/recognition/support/cells.h"
#include "tests/recognition/support/device_bundle.h"

#include <gtest/gtest.h>

namespace {

using namespace qn;

TEST(PuzzleShield, MatchesTheFrameTemplatesOfTheArchive) {
    test::DeviceBundle bundle;
    bundle.install_archive({{"tos.pf", {test::cell_picture(1), test::cell_picture(2)}},
                            {"tos.runes.normal.water_ex", {test::cell_picture(3)}}});
    EXPECT_TRUE(ValidPuzzleShield(test::cell_with_image(test::cell_picture(1))));
    EXPECT_TRUE(ValidPuzzleShield(test::cell_with_image(test::cell_picture(2))));
    EXPECT_FALSE(ValidPuzzleShield(test::cell_with_image(test::cell_picture(3))));
    EXPECT_FALSE(ValidPuzzleShield(test::cell_with_color(RGB(1.0, 2.0, 3.0))));
}

} // namespace
