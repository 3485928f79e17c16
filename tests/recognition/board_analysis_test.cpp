// Board capture on synthetic screenshots, without an image archive: the
// colour games, and TOS by its colour rows.
#include "emulator/render/screenshot-render.h"
#include "qn/fundamental/debug.h"
#include "qn/platform/virtual/environment.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-analysis.h"
#include "tweak/recognition/board-layout.h"
#include "tests/recognition/support/device_bundle.h"
#include "tests/recognition/support/scenes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace qn;
using ::testing::HasSubstr;

// The games whose cells are classified by colour alone; TOS is left out because its cells also
// keep their pixels, and it is tested separately on its extended board.
constexpr GameType kColourGames[] = {GameType::PAD,    GameType::PADW,        GameType::PAD7x6,
                                     GameType::PAD5x4, GameType::SANGO,       GameType::SANGOPUZZLE,
                                     GameType::MASM,   GameType::KMA};

class BoardAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_game_settings.push();
        // The classifiers are built on first use with the tables of this
        // class (PAD and SANGO vary by class).
        g_app_settings.screen_class = 7;
        // Debug output is switched on so the analysis writes its diagnostics, which the rejection
        // test looks for through logged().
        fundamental::Debug::instance().set_enable(true);
    }
    void TearDown() override {
        fundamental::Debug::instance().set_enable(false);
        // Pops the game settings pushed in SetUp, so layout, strategy and simulating changes made
        // by a test do not reach later tests; app settings are reset to their defaults in one
        // assignment.
        g_game_settings.pop();
        g_app_settings = AppSettings{};
    }

    // Substring search over every line of the simulated log; returns true at the first line
    // containing text, false when the log is empty.
    bool logged(const std::string& text) const {
        for (const auto& line : env.log.lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // Simulated platform environment whose log collects the messages that logged() searches.
    platform::simulated::Environment env;
    test::DeviceBundle bundle; // empty: no templates
};

// For each colour game and each screen class from 1 to 8 that has a layout, renders a random
// scene, reads it back and requires the same board; the seed 100 * class + game gives every pair
// its own board, e.g. class 3 gives 300 plus the game's value.
TEST_F(BoardAnalysisTest, EveryColourGameRoundTripsOnEveryScreenClass) {
    for (GameType game : kColourGames) {
        const std::vector<Rune> runes = test::colour_runes(game);
        // Each colour game must offer at least two runes for the random scenes to draw from.
        ASSERT_GE(runes.size(), 2u) << game_type_to_string(game);
        for (std::uint8_t screen_class = 1; screen_class <= 8; ++screen_class) {
            // Classes without a layout entry are skipped; class 4, for one, exists only for the
            // PAD family.
            if (!board_layout(game, screen_class)) continue;
            SCOPED_TRACE(::testing::Message() << game_type_to_string(game) << " class " << int(screen_class));
            const auto scene = test::random_scene(game, screen_class, runes, 100 * screen_class + int(game));
            const cv::Mat screenshot = emulator::render_screenshot(scene);
            // The analysis needs four 8-bit channels: a three-channel image is rejected as no
            // screenshot in the case list below.
            ASSERT_EQ(screenshot.type(), CV_8UC4);
            // Installs this game's and class's layout into the global settings that
            // GameBoardAnalysis reads.
            test::use_layout(game, screen_class);
            GameBoard board;
            GameBoardAnalysis(board, screenshot);
            test::expect_board(board, scene);
            EXPECT_TRUE(board.block_traits[0][0].mat().empty()) << "only TOS keeps cell pixels";
        }
    }
}

TEST_F(BoardAnalysisTest, TosColourRowsRoundTripOnTheExtendedBoard) {
    // The last argument 8 asks for the extended board of eight rows; use_layout gets the same row
    // count so the extra rows are sampled too.
    const auto scene = test::random_scene(GameType::TOS, 1, test::colour_runes(GameType::TOS), 7, false, 8);
    test::use_layout(GameType::TOS, 1, 8);
    GameBoard board;
    GameBoardAnalysis(board, emulator::render_screenshot(scene));
    test::expect_board(board, scene);
    // TOS keeps each cell's pixels as an 8 by 8 image, unlike the colour games checked at the end
    // of the first test.
    EXPECT_EQ(board.block_traits[0][0].mat().size(), cv::Size(8, 8));
}

// Checks that a PNG written and read back keeps the colours well enough to classify every cell,
// and that load_png leaves error empty on success.
TEST_F(BoardAnalysisTest, RoundTripThroughAPngFile) {
    const auto scene = test::random_scene(GameType::PAD, 7, test::colour_runes(GameType::PAD), 11);
    const auto file = bundle.file("screenshot.png");
    std::string error;
    ASSERT_TRUE(emulator::save_png(file, emulator::render_screenshot(scene), error)) << error;
    test::use_layout(GameType::PAD, 7);
    GameBoard board;
    GameBoardAnalysis(board, emulator::load_png(file, error));
    EXPECT_EQ(error, "");
    test::expect_board(board, scene);
}

// The renderer puts another colour just outside each sampling area, so a
// layout that samples a little off its place misreads the board.
TEST_F(BoardAnalysisTest, AnOffsetLayoutMisreads) {
    const auto scene = test::random_scene(GameType::MASM, 5, test::colour_runes(GameType::MASM), 3);
    const cv::Mat screenshot = emulator::render_screenshot(scene);
    // Moves x, then y, then the pinch itself, each by half the pinch; use_layout at the start of
    // each pass restores the right layout, so only one field is off at a time.
    for (auto shift : {&GameLayout::x, &GameLayout::y, &GameLayout::rune_pinch}) {
        test::use_layout(GameType::MASM, 5);
        // For rune_pinch this halves it, e.g. a pinch of 40 becomes 20, which widens the sampled
        // area into the border colour.
        g_game_settings.layout.*shift -= g_game_settings.layout.rune_pinch / 2;
        GameBoard board;
        GameBoardAnalysis(board, screenshot);
        // Only a difference is required: at least one cell must be misread.
        EXPECT_FALSE(board.overlay == scene.board);
    }
}

TEST_F(BoardAnalysisTest, AScreenshotThatDoesNotFitLeavesTheBoardAlone) {
    const auto scene = test::random_scene(GameType::PAD, 7, test::colour_runes(GameType::PAD), 5);
    const cv::Mat screenshot = emulator::render_screenshot(scene);
    struct Case {
        const char* name;
        cv::Mat image;
        const char* log;
    };
    // An empty image; a class 7 screenshot cut to 1242 by 2000; an all-black 750 by 1334 image of
    // another class; and an image of full size but three channels, which is logged as no
    // screenshot rather than as a misfit.
    const std::vector<Case> cases = {
        {"none", cv::Mat(), "no screenshot"},
        {"smaller", screenshot(cv::Rect(0, 0, 1242, 2000)).clone(), "does not fit screen class 7"},
        {"other class", cv::Mat(1334, 750, CV_8UC4, cv::Scalar::all(0)), "does not fit screen class 7"},
        {"three channels", cv::Mat(2208, 1242, CV_8UC3, cv::Scalar::all(0)), "no screenshot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so each case's message is looked for only among its own output.
        env.log.clear();
        test::use_layout(GameType::PAD, 7);
        GameBoard board;
        // One known rune is planted so that any write to the overlay breaks the equality below;
        // the Unknown check at [0][0] shows no cell was filled either.
        board.overlay.runes[1][1] = Rune(RuneType::Fire, PriorityType::Normal, false, true);
        const Overlay before = board.overlay;
        GameBoardAnalysis(board, c.image);
        EXPECT_TRUE(board.overlay == before);
        EXPECT_TRUE(board.overlay.runes[0][0].type == RuneType::Unknown);
        EXPECT_TRUE(logged(c.log));
    }
}

TEST_F(BoardAnalysisTest, ARetryReadsOnlyTheCellsStillUnknown) {
    const auto runes = test::colour_runes(GameType::KMA);
    const auto first = test::random_scene(GameType::KMA, 7, runes, 21);
    // The second scene copies the first with another seed and two cells switched between runes[0]
    // and runes[1], so those two cells surely differ from the first scene.
    auto second = first;
    second.seed = 22;
    second.board.runes[2][3] = first.board.runes[2][3] == runes[0] ? runes[1] : runes[0];
    second.board.runes[4][1] = first.board.runes[4][1] == runes[0] ? runes[1] : runes[0];

    test::use_layout(GameType::KMA, 7);
    GameBoard board;
    GameBoardAnalysis(board, emulator::render_screenshot(first));
    // A default Rune marks the cell unrecognised; the second pass must read it from the new
    // screenshot, while [4][1], still known, must be skipped.
    board.overlay.runes[2][3] = Rune(); // unrecognised: read again
    const RGB kept = board.block_traits[4][1].color();
    GameBoardAnalysis(board, emulator::render_screenshot(second));

    EXPECT_TRUE(board.overlay.runes[2][3] == second.board.runes[2][3]);
    EXPECT_TRUE(board.overlay.runes[4][1] == first.board.runes[4][1]);
    // An unchanged colour trait shows the known cell was not sampled again, not merely classified
    // to the same rune.
    EXPECT_EQ(board.block_traits[4][1].color(), kept);
}

TEST_F(BoardAnalysisTest, PuzzleFrameOnlyForTosWithTheFrameStrategyOrSimulating) {
    struct Case {
        const char* name;
        GameType game;
        AlgorithmStrategyType strategy;
        bool simulating;
        bool reset;
    };
    // The frame is reset only for TOS, and only with the PuzzleFrame strategy or while simulating;
    // PAD with both set is left alone.
    const std::vector<Case> cases = {
        {"PAD with the frame strategy", GameType::PAD, AlgorithmStrategyType::PuzzleFrame, true, false},
        {"TOS normal strategy", GameType::TOS, AlgorithmStrategyType::Normal, false, false},
        {"TOS frame strategy", GameType::TOS, AlgorithmStrategyType::PuzzleFrame, false, true},
        {"TOS simulating", GameType::TOS, AlgorithmStrategyType::Babylon, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scene = test::random_scene(c.game, 1, test::colour_runes(c.game), 9);
        test::use_layout(c.game, 1);
        g_game_settings.algorithm_strategy = c.strategy;
        g_game_settings.simulating = c.simulating;
        GameBoard board;
        // Stale marks make a reset visible: a reset clears the edge and sets cols to 6, while no
        // reset keeps the edge and cols at 1.
        board.puzzle.edge[0][0] = true; // a stale mark
        board.puzzle.cols = 1;
        GameBoardAnalysis(board, emulator::render_screenshot(scene));
        EXPECT_EQ(board.puzzle.edge[0][0], !c.reset);
        EXPECT_EQ(board.puzzle.cols, c.reset ? 6 : 1);
    }
}

TEST_F(BoardAnalysisTest, NothingIsSampledWithoutALayout) {
    const auto scene = test::random_scene(GameType::SANGO, 5, test::colour_runes(GameType::SANGO), 1);
    const cv::Mat screenshot = emulator::render_screenshot(scene);
    g_app_settings.screen_class = 5;
    g_game_settings.game_type = GameType::SANGO;
    // With a default layout the analysis has no cell geometry, so it samples nothing, yet it still
    // copies the grid width into the overlay, as the checks below require.
    g_game_settings.layout = GameLayout{}; // never set: no cell size
    g_game_settings.layout.cols = 7;
    GameBoard board;
    GameBoardAnalysis(board, screenshot);
    EXPECT_EQ(board.overlay.cols, 7);
    EXPECT_EQ(board.overlay.runes[0][0].type, RuneType::Unknown);
}

TEST_F(BoardAnalysisTest, WithoutAClassifierTraitsAreKeptAndCellsStayUnknown) {
    const auto scene = test::random_scene(GameType::PAD, 2, test::colour_runes(GameType::PAD), 4);
    test::use_layout(GameType::PAD, 2);
    // A game value that, in this test, has a layout copied from PAD but no classifier.
    g_game_settings.game_type = static_cast<GameType>(10);
    GameBoard board;
    GameBoardAnalysis(board, emulator::render_screenshot(scene));
    EXPECT_EQ(board.overlay.runes[0][0].type, RuneType::Unknown);
    // The colour trait differs from a default RGB, so the cell was still sampled even though
    // nothing classified it.
    EXPECT_NE(board.block_traits[0][0].color(), RGB());
}

TEST_F(BoardAnalysisTest, CropIsTheBoardRectangle) {
    const auto scene = test::random_scene(GameType::TOS, 3, test::colour_runes(GameType::TOS), 2);
    const cv::Mat screenshot = emulator::render_screenshot(scene);
    ASSERT_EQ(screenshot.size(), cv::Size(1536, 2048)); // an iPad at two pixels per point
    test::use_layout(GameType::TOS, 3);
    const cv::Mat crop = GameBoardCrop(screenshot, true);
    // From 42.5 to 725 and from 456 to 1024.75 in points, widened to whole
    // pixels and clipped at the foot of the screen.
    EXPECT_EQ(crop.size(), cv::Size(725 - 42, 1024 - 456));
    // An empty screenshot gives an empty crop instead of failing.
    EXPECT_TRUE(GameBoardCrop(cv::Mat(), true).empty());
}

TEST(RuneDisplayColour, ByType) {
    // GameBoardRuneTypeColor returns an optional display colour carrying the given alpha; types
    // with no colour return an empty optional.
    const auto fire = GameBoardRuneTypeColor(6, 0.5f);
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->red, 1);
    EXPECT_EQ(fire->green, 0);
    EXPECT_EQ(fire->alpha, 0.5);
    EXPECT_DOUBLE_EQ(GameBoardRuneTypeColor(9, 1)->blue, 0.78);
    for (std::uint8_t type : {0, 3, 12, 13, 200}) {
        SCOPED_TRACE(int(type));
        EXPECT_FALSE(GameBoardRuneTypeColor(type, 0.5f));
        Rune rune;
        rune.type = static_cast<RuneType>(type);
        const auto white = GameBoardRuneColor(rune, 0.5f);
        // A sum of 4 stands for white at full alpha: GameBoardRuneColor falls back to white and
        // ignores the 0.5 it was given.
        EXPECT_EQ(white.red + white.green + white.blue + white.alpha, 4);
    }
    // A type that has a colour keeps the alpha it was asked for.
    EXPECT_EQ(GameBoardRuneColor(Rune(RuneType::Water, PriorityType::Normal, false, true), 0.25f).alpha, 0.25);
}

} // namespace
