// TOS boards on synthetic screenshots with the project's own image
// archive: colour rows, templates and puzzle-frame edges. Its own program,
// as the archive is read once per process.
#include "emulator/render/screenshot-render.h"
#include "qn/platform/virtual/environment.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-analysis.h"
#include "tweak/recognition/board-layout.h"
#include "tests/recognition/support/cells.h"
#include "tests/recognition/support/device_bundle.h"
#include "tests/recognition/support/scenes.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

namespace {

using namespace qn;

// Runes without a TOS colour row: only their templates tell them.
const Rune kFixedWood(RuneType::Wood, PriorityType::Priority, false, false);
const Rune kFixedQuestion(RuneType::Question, PriorityType::Priority, false, false);

// A frame edge drawn into a strip a few pixels high reads back only when
// its rows agree: every column of this one is a single colour.
cv::Mat frame_edge_picture() {
    const cv::Mat row = test::cell_picture(99).row(0);
    cv::Mat picture;
    cv::repeat(row, 8, 1, picture);
    return picture;
}

class TosBoardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        bundle = std::make_unique<test::DeviceBundle>();
        bundle->install_archive({{"tos.runes.forbid.forest", {test::cell_picture(1)}},
                                 {"tos.runes.forbid.question", {test::cell_picture(2)}},
                                 {"tos.pf", {frame_edge_picture()}}});
    }
    static void TearDownTestSuite() { bundle.reset(); }

    void SetUp() override {
        g_game_settings.push();
        g_game_settings.algorithm_strategy = AlgorithmStrategyType::PuzzleFrame;
        runes = test::colour_runes(GameType::TOS);
        runes.push_back(kFixedWood);
        runes.push_back(kFixedQuestion);
    }
    void TearDown() override {
        g_game_settings.pop();
        g_app_settings = AppSettings{};
    }

    void expect_round_trip(std::uint8_t screen_class, std::uint8_t rows, std::uint64_t seed) {
        auto scene = test::random_scene(GameType::TOS, screen_class, runes, seed, true, rows);
        scene.board.runes[0][0] = kFixedWood; // at least one cell for the template stage
        test::use_layout(GameType::TOS, screen_class, rows);
        GameBoard board;
        GameBoardAnalysis(board, emulator::render_screenshot(scene));
        test::expect_board(board, scene);
        scene.frame.statistics();
        EXPECT_EQ(board.puzzle.edge, scene.frame.edge);
        EXPECT_EQ(board.puzzle.enable, scene.frame.enable);
        EXPECT_EQ(board.puzzle.num, scene.frame.num);
    }

    static std::unique_ptr<test::DeviceBundle> bundle;
    platform::simulated::Environment env;
    std::vector<Rune> runes;
};

std::unique_ptr<test::DeviceBundle> TosBoardTest::bundle;

TEST_F(TosBoardTest, RoundTripsOnEveryScreenClassWithFrameEdges) {
    for (std::uint8_t screen_class = 1; screen_class <= 8; ++screen_class) {
        if (!board_layout(GameType::TOS, screen_class)) continue;
        SCOPED_TRACE(::testing::Message() << "class " << int(screen_class));
        expect_round_trip(screen_class, 5, 40 + screen_class);
    }
}

TEST_F(TosBoardTest, ExtendedBoardRoundTrips) {
    for (std::uint8_t screen_class : {1, 7, 8}) {
        SCOPED_TRACE(::testing::Message() << "class " << int(screen_class));
        expect_round_trip(screen_class, 8, 60 + screen_class);
    }
}

TEST_F(TosBoardTest, CellImagesAreEightByEight) {
    const auto scene = test::random_scene(GameType::TOS, 5, {kFixedQuestion}, 3);
    test::use_layout(GameType::TOS, 5);
    GameBoard board;
    GameBoardAnalysis(board, emulator::render_screenshot(scene));
    test::expect_board(board, scene);
    EXPECT_EQ(board.block_traits[5][4].mat().size(), cv::Size(8, 8));
    EXPECT_EQ(board.block_traits[5][4].mat().type(), CV_8UC4);
}

} // namespace
