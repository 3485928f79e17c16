/*
 * Tests the simulator screen on an emulated game: one of two openers starts a game and taps
 * Simulate, and only after that may the other helpers run, because each reaches the screen through
 * screen() and board(). Touches are given in board-view points, converted to screen points and
 * dispatched as finger events, with a frame of time after each. Each test then reads the Solution
 * the view keeps (route, cursors, result overlay), the info label, or pixels of a screenshot.
 * Tests that drag more than once tap Restore between drags, so each route starts from the
 * recognised board.
 */
#include "setting_pages_fixture.h"

#include "emulator/emulated-game.h"
#include "emulator/finger-events.h"
#include "qn/cocoa/draw.h"
#include "qn/platform/services.h"
#include "qn/platform/ui/screen.h"
#include "tweak/interface/algorithm-simulate.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace qn::test {
namespace {

// The simulator opened from the Function page on the emulated TOS game,
// its board dragged by a finger and its buttons tapped.
class Simulator : public SettingPagesTest {
protected:
    // Uses the default game and board; the Simulate button sits on the Function page.
    void open_simulator() {
        start();
        open("FunctionSettingView");
        simulate();
    }
    // PAD on its 6 x 6 board, the board type chosen on the Game page.
    void open_padw_simulator() {
        start(GameType::PADW, {}, 5, GameType::PADW);
        open("GameSettingView");
        tap_title("PADW");
        // Swipes page by page until the Function page is in front, failing after ten swipes.
        for (int swipes = 0; name_on_view() != "FunctionSettingView"; ++swipes) {
            ASSERT_LT(swipes, 10);
            swipe(+1);
        }
        simulate();
    }
    // Shared last step of both openers; later calls to screen() and board() rely on it.
    void simulate() {
        tap_title("Simulate");
        // Gives the simulator a second and a half of emulated time to appear before screen() is
        // checked.
        pass(1.5);
        ASSERT_TRUE(screen()) << "the simulator is up";
    }

    // Null once the simulator is closed, so tests use it as a boolean to see whether the screen is
    // still up.
    static const std::shared_ptr<VHAlgorithmSimulate>& screen() { return handler().bridge().simulate(); }
    // Dereferences the screen, so it may only be called while the simulator is open.
    static VHAlgorithmSimulateView& board() { return *screen()->simview(); }
    static const Solution& solution() { return board().solution(); }

    // A point of a cell of the board view: its centre, or a fraction across it.
    static ui::Point cell(double col, double row, double fx = 0.5, double fy = 0.5) {
        // Board-view coordinates: frame is the board's rectangle inside the view and
        // rune_width/rune_height the cell size.
        const auto& info = board().info();
        // For example, with rune_width 40, cell(2, 3) has x = frame.x + 2.5 * 40 = frame.x + 100,
        // and fx = fy = 1 gives the cell's far corner.
        return {info.frame.x + (col + fx) * info.rune_width, info.frame.y + (row + fy) * info.rune_height};
    }

    // Every touch in these tests passes through here, so each event is followed by one frame of
    // emulated time.
    void finger(emulator::FingerPhase phase, ui::Point on_board) {
        // Converts out of the board view to the top-level coordinates, which the finger event is
        // built from.
        const ui::Point at = board().convert_to(on_board, nullptr);
        platform::hid_event_system().dispatch(emulator::finger_event(phase, Point(at.x, at.y), shell().screen()));
        // One sixtieth of a second lets the view handle this event before the next one arrives.
        pass(1.0 / 60);
    }
    // A finger down at the first point, through the others in small steps, lifted at the last.
    void drag(const std::vector<ui::Point>& points) {
        // With a single point the finger goes down and up at the same place.
        finger(emulator::FingerPhase::down, points.front());
        for (std::size_t i = 1; i < points.size(); ++i) {
            const ui::Point a = points[i - 1];
            const ui::Point b = points[i];
            // Four events to a cell's width.
            const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) /
                                                                     (board().info().rune_width / 4))));
            // Starts at s = 1 so the segment's start, already sent, is not repeated; the last step
            // lands exactly on b. With rune_width 40, a drag from cell(0, 0) to cell(5, 0) covers
            // 200 points and sends 200 / 10 = 20 moves.
            for (int s = 1; s <= steps; ++s) {
                const double f = static_cast<double>(s) / steps;
                finger(emulator::FingerPhase::move, {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
            }
        }
        finger(emulator::FingerPhase::up, points.back());
    }
    // Round the board's edge clockwise from the top-left cell, one move per cell.
    void drag_round(std::size_t moves) {
        // Index of the last column and the last row.
        const int c = cols() - 1;
        const int r = rows() - 1;
        std::vector<ui::Point> lap;
        // The four loops walk the top, right, bottom and left edges; the last loop ends on cell(0,
        // 0). A lap has 2c + 2r cells, 18 on a board of 6 columns and 5 rows.
        for (int x = 1; x <= c; ++x) lap.push_back(cell(x, 0));
        for (int y = 1; y <= r; ++y) lap.push_back(cell(c, y));
        for (int x = c - 1; x >= 0; --x) lap.push_back(cell(x, r));
        for (int y = r - 1; y >= 0; --y) lap.push_back(cell(0, y));
        // The drag starts on the top-left cell, which adds no move of its own.
        std::vector<ui::Point> points{cell(0, 0)};
        // Wraps round the lap. Each point neighbours the one before it, so each point adds exactly
        // one move. With 18 cells, 64 moves are three laps and ten cells more.
        for (std::size_t k = 0; k < moves; ++k) points.push_back(lap[k % lap.size()]);
        drag(points);
    }
    static int cols() { return g_game_settings.layout.cols; }
    static int rows() { return g_game_settings.layout.rows; }

    // The runes of the start board walked along the route, as the view must show them.
    static bool shows_the_route() {
        // The start board as the view holds it, before any move of the route.
        Overlay walked = board().gameBoard().overlay;
        Cursor at = solution().begin_cursor;
        for (DirectionType direction : solution().dirs) {
            Cursor next = at;
            next.move(direction);
            // A move swaps the held rune with its neighbour, so replaying the swaps rebuilds the
            // board the route leaves.
            std::swap(walked.rune(at), walked.rune(next));
            at = next;
        }
        // The replayed cursor must also end where the solution says the finger is.
        if (!(at == solution().cursor)) return false;
        return types_equal(walked, solution().overlay);
    }
    // Loops over a's size only; b must be at least as large. Only rune types are compared, so
    // movability and other fields are ignored.
    static bool types_equal(const Overlay& a, const Overlay& b) {
        for (int c = 0; c < a.cols; ++c)
            for (int r = 0; r < a.rows; ++r)
                if (a.runes[c][r].type != b.runes[c][r].type) return false;
        return true;
    }

    // The screen's colour at a point of the board view.
    cv::Vec4b pixel(ui::Point on_board) {
        // Board-view point to top-level points, the same conversion that finger() uses.
        const ui::Point at = board().convert_to(on_board, nullptr);
        const cv::Mat shown = shell().screenshot();
        // Screenshot pixels per screen point; for example, 750 pixels across 375 points gives 2.
        const double scale = shown.cols / ui::main_screen_bounds().width;
        // cv::Mat::at takes the row first, so y comes before x; scaled coordinates are truncated
        // to whole pixels.
        return shown.at<cv::Vec4b>(static_cast<int>(at.y * scale), static_cast<int>(at.x * scale));
    }

    std::string info_text() { return board().infoLabel()->text(); }
};

TEST_F(Simulator, OpensOnTheRecognisedBoardOfTheGame) {
    open_simulator();
    const emulator::RuneGrid game = shell().front_game()->board();
    const Overlay& shown = board().gameBoard().overlay;
    // Only the column count is checked up front; the loop below then reads the shown overlay over
    // the game's own rows.
    ASSERT_EQ(shown.cols, game.cols());
    for (int c = 0; c < game.cols(); ++c)
        for (int r = 0; r < game.rows(); ++r)
            EXPECT_EQ(shown.runes[c][r].type, game.at({c, r})) << c << "," << r;
    EXPECT_TRUE(solution().dirs.empty());
    EXPECT_FALSE(screen()->background()->hidden()) << "the screenshot behind the board";
}

// Each path sends one move event per point, so the finger jumps between points, and each route
// checks which jumps the view counts as a move.
TEST_F(Simulator, DragRules) {
    open_simulator();
    // The recognised board, used to check that a route ending where it started leaves the runes
    // unchanged.
    const Overlay start = board().gameBoard().overlay;
    const struct {
        const char* name;
        std::vector<ui::Point> path;
        std::vector<DirectionType> route;
    } cases[] = {
        {"right and back", {cell(1, 1), cell(2, 1), cell(1, 1)}, {}},
        {"right, down, right", {cell(1, 1), cell(2, 1), cell(2, 2), cell(3, 2)},
         {DirectionType::Right, DirectionType::Down, DirectionType::Right}},
        // The finger jumps two cells in one event: nothing until it is over a neighbour again.
        {"skipped cell", {cell(1, 1), cell(1, 1, 0.9), cell(3, 1), cell(2, 1)}, {DirectionType::Right}},
        // The top-left quarter of the diagonal neighbour is not taken; its centre is.
        {"diagonal corner", {cell(1, 1), cell(1, 1, 0.9, 0.9), cell(2, 2, 0.2, 0.2)}, {}},
        {"diagonal centre", {cell(1, 1), cell(1, 1, 0.9, 0.9), cell(2, 2, 0.2, 0.2), cell(2, 2)},
         {DirectionType::DownRight}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Resets the route and board so each case starts on the recognised board.
        tap_title("Restore");
        // Jumps are single events, not drags in small steps.
        finger(emulator::FingerPhase::down, test.path.front());
        for (std::size_t i = 1; i < test.path.size(); ++i) finger(emulator::FingerPhase::move, test.path[i]);
        finger(emulator::FingerPhase::up, test.path.back());
        // Sizes are asserted first so std::equal never reads past the end of dirs.
        ASSERT_EQ(solution().dirs.size(), test.route.size());
        EXPECT_TRUE(std::equal(test.route.begin(), test.route.end(), solution().dirs.begin()));
        EXPECT_TRUE(shows_the_route());
        if (test.route.empty()) {
            EXPECT_TRUE(types_equal(solution().overlay, start));
        }
    }
}

// A route of 64 moves is shown plainly. At 65 moves the label gains a prefix and turns red.
TEST_F(Simulator, TheSixtyFifthMoveWarnsInRed) {
    open_simulator();
    drag_round(64);
    ASSERT_EQ(solution().dirs.size(), 64u);
    // rfind with position 0 only matches at the start, so this is a starts-with check.
    EXPECT_EQ(info_text().rfind("combo : ", 0), 0u) << info_text();
    // The step count is zero-padded to three digits.
    EXPECT_NE(info_text().find(" step : 064"), std::string::npos) << info_text();
    EXPECT_EQ(board().infoLabel()->text_colour(), (ui::Colour{0, 0, 0, 1}));

    tap_title("Restore");
    drag_round(65);
    ASSERT_EQ(solution().dirs.size(), 65u);
    EXPECT_EQ(info_text().rfind("(maybe not enough time) combo : ", 0), 0u) << info_text();
    EXPECT_EQ(board().infoLabel()->text_colour(), (ui::Colour{1, 0, 0, 1}));
}

// Continue Planning extends a route of up to 128 moves and leaves a route of 129 alone. From an
// empty route it plans the same number of moves as Planning does.
TEST_F(Simulator, ContinuePlanningLimits) {
    open_simulator();
    tap_title("Continue Planning");
    const Solution planned = solution();
    EXPECT_FALSE(planned.dirs.empty()) << "an empty route is planned afresh";
    tap_title("Restore");
    tap_title("Planning");
    EXPECT_EQ(solution().dirs.size(), planned.dirs.size());
    EXPECT_TRUE(shows_the_route());

    // 129 moves are left alone.
    tap_title("Restore");
    // 129 moves: seven laps of 18 and three cells more on a board of 6 columns and 5 rows.
    drag_round(129);
    ASSERT_EQ(solution().dirs.size(), 129u);
    tap_title("Continue Planning");
    EXPECT_EQ(solution().dirs.size(), 129u);

    // 128 moves go on, never past 191, the old moves first, the board following the route.
    tap_title("Restore");
    drag_round(128);
    const Solution old = solution();
    ASSERT_EQ(old.dirs.size(), 128u);
    tap_title("Continue Planning");
    EXPECT_GT(solution().dirs.size(), 128u);
    EXPECT_LE(solution().dirs.size(), 191u);
    // The dragged moves stay as the route's prefix, and planned moves are only appended.
    EXPECT_TRUE(std::equal(old.dirs.begin(), old.dirs.end(), solution().dirs.begin()));
    EXPECT_TRUE(solution().begin_cursor == old.begin_cursor);
    EXPECT_TRUE(shows_the_route());
}

// Playback rebuilds the route from the start board at one move per tenth of a second; tapping it
// again restarts from the start board.
TEST_F(Simulator, PlaybackStepsEveryTenthOfASecondAndRestarts) {
    open_simulator();
    // Ten moves: right along the top and back down the left.
    drag({cell(0, 0), cell(5, 0), cell(5, 2), cell(2, 2)});
    // 5 moves right, 2 down and 3 left.
    ASSERT_EQ(solution().dirs.size(), 10u);
    const Overlay after = solution().overlay;
    const Overlay start = board().gameBoard().overlay;

    tap_title("Playback");
    EXPECT_TRUE(types_equal(solution().overlay, start)) << "back to the start board";
    // Inside the cell, between its edge and the rune: the finger's mark.
    const ui::Point ring{4.5 * board().info().rune_width, 9.5};
    const cv::Vec4b unmarked = pixel(ring);
    // At 0.42 seconds four steps have been taken, so the held rune, which started on column 0, is
    // on column 4.
    pass(0.42); // four steps in, the finger is on the fifth cell of the top row
    EXPECT_TRUE(board().playingBack());
    EXPECT_NE(pixel(ring), unmarked) << "grey mark around the moving rune";

    tap_title("Playback");
    EXPECT_TRUE(types_equal(solution().overlay, start)) << "started again";
    // The 0.95 seconds are counted from the restart: less than the 1.0 seconds that ten steps of
    // 0.1 take.
    pass(0.95);
    EXPECT_TRUE(board().playingBack()) << "ten steps take a second";
    // 1.05 seconds in all: playback has finished and shows the board the drag left.
    pass(0.1);
    EXPECT_FALSE(board().playingBack());
    EXPECT_TRUE(types_equal(solution().overlay, after));
    EXPECT_EQ(solution().dirs.size(), 10u);
}

// Tapping a type number turns on edit mode, and tapping it again turns it off; taps in edit mode
// paint cells instead of making moves.
TEST_F(Simulator, PaintingWithWeatheredMakesAnImmovableRune) {
    open_simulator();
    tap_title("4");
    tap_title("9");
    // The second tap replaces the first type, so runes() reports only the last type tapped.
    EXPECT_EQ(board().runes(), 9);
    EXPECT_FALSE(screen()->typeGroup()[0]->enable()) << "one type at a time";
    EXPECT_FALSE(screen()->swtSetForbid()->hidden());
    EXPECT_FALSE(screen()->swtSetForbid()->enable());
    tap_title("Weathered");

    // A tap with no move paints the cell under it, in the start board and the solution alike.
    finger(emulator::FingerPhase::down, cell(2, 3));
    finger(emulator::FingerPhase::up, cell(2, 3));
    for (const Overlay* overlay : {&board().gameBoard().overlay, &solution().overlay}) {
        EXPECT_EQ(overlay->runes[2][3].type, RuneType::Dark);
        EXPECT_FALSE(overlay->runes[2][3].movable);
    }
    // The red cross runs through the cell's corner.
    const auto& info = board().info();
    // 11 points into cell (2, 3) from its top-left corner, with no frame offset. The red cross is
    // expected to give a high channel 0 and a low channel 1 there.
    const cv::Vec4b on_cross = pixel({2 * info.rune_width + 11, 3 * info.rune_height + 11});
    EXPECT_GT(on_cross[0], 200);
    EXPECT_LT(on_cross[1], 60);

    // Turning the type off ends edit mode: a drag makes a route again.
    tap_title("9");
    EXPECT_EQ(board().runes(), 0);
    EXPECT_TRUE(screen()->swtSetForbid()->hidden());
    EXPECT_FALSE(board().forbid());
    drag({cell(0, 0), cell(1, 0)});
    EXPECT_EQ(solution().dirs.size(), 1u);
}

// The screenshot is scaled to fit a 260 x 235 area at (0, 60), keeping its aspect ratio and never
// enlarged.
TEST_F(Simulator, TheScreenshotFitsTheBoardArea) {
    open_simulator();
    const struct {
        int width;
        int height;
        double shown_width;
        double shown_height;
    } cases[] = {{640, 470, 260, 190.9375}, {300, 400, 176.25, 235}, {200, 150, 200, 150}};
    // For example, 640 x 470 is limited by width: 260 / 640 = 0.40625, and 470 * 0.40625 =
    // 190.9375. 300 x 400 is limited by height: 235 / 400 = 0.5875, and 300 * 0.5875 = 176.25. 200
    // x 150 already fits and is kept.
    for (const auto& test : cases) {
        screen()->setImage(cv::Mat(test.height, test.width, CV_8UC4, cv::Scalar(10, 20, 30, 255)));
        const ui::Rect frame = screen()->background()->frame();
        EXPECT_DOUBLE_EQ(frame.width, test.shown_width) << test.width << "x" << test.height;
        EXPECT_DOUBLE_EQ(frame.height, test.shown_height) << test.width << "x" << test.height;
        EXPECT_EQ(frame.x, 0);
        EXPECT_EQ(frame.y, 60);
    }
    tap_title("Background");
    EXPECT_TRUE(screen()->background()->hidden());
    EXPECT_FALSE(board().shirk()) << "runes drawn large";
}

// Nine moves: five along row 4 and four up column 5.
TEST_F(Simulator, GoReplaysTheDraggedRouteIntoTheGame) {
    open_simulator();
    drag({cell(0, 4), cell(5, 4), cell(5, 0)});
    const Solution route = solution();
    // Matches with index 0 are the combos of the first layer, the only ones the played turn is
    // compared on.
    const auto first_layer = std::count_if(route.matches.begin(), route.matches.end(),
                                           [](const Match& match) { return match.index == 0; });
    const std::size_t turns = shell().front_game()->turns().size();
    tap_title("Go");
    EXPECT_FALSE(screen()) << "the simulator closes";
    EXPECT_FALSE(g_app_settings.window_shown);
    // Twelve seconds of emulated time for the route to be replayed in the game.
    pass(12);
    const auto played = shell().front_game()->turns();
    ASSERT_EQ(played.size(), turns + 1);
    EXPECT_EQ(played.back().first_layer_combos(), first_layer);
}

TEST_F(Simulator, CloseLeavesTheGameAlone) {
    open_simulator();
    drag({cell(0, 0), cell(3, 0)});
    tap_title("Close");
    EXPECT_FALSE(screen());
    EXPECT_FALSE(g_app_settings.window_shown);
    // Five seconds of emulated time in which a replayed route would have shown up as a turn.
    pass(5);
    EXPECT_TRUE(shell().front_game()->turns().empty());
}

// The sixth row (index 5) must lie whole inside the view and take paint like any other row.
TEST_F(Simulator, OnASixRowBoardATapOnTheLastRowPaintsItsCell) {
    open_padw_simulator();
    ASSERT_EQ(rows(), 6);
    const ui::Rect view = board().bounds();
    tap_title("9");
    for (int c = 0; c < cols(); ++c) {
        SCOPED_TRACE(c);
        // The cell's far corner, fx = fy = 1, which must stay within the view's bounds.
        const ui::Point far_corner = cell(c, 5, 1, 1);
        EXPECT_GE(cell(c, 5, 0, 0).x, 0);
        EXPECT_LE(far_corner.x, view.width);
        EXPECT_LE(far_corner.y, view.height);
        finger(emulator::FingerPhase::down, cell(c, 5));
        finger(emulator::FingerPhase::up, cell(c, 5));
        EXPECT_EQ(board().gameBoard().overlay.runes[c][5].type, RuneType::Dark);
    }
    EXPECT_TRUE(screen()->swtPath()->enable()) << "no switch under the board";
    EXPECT_TRUE(screen()->swtBackground()->enable());
    EXPECT_FALSE(screen()->swtInvertedColor()->enable());
}

TEST_F(Simulator, OnASixRowBoardTheScreenshotsCellsLieUnderTheBoards) {
    open_padw_simulator();
    tap_title("Path");
    // The part of the screenshot behind the board; each cell is 1/cols of its width and 1/rows of
    // its height.
    const cv::Mat& crop = screen()->originImage();
    ASSERT_FALSE(crop.empty());
    // Beside the small runes the simulator draws: the picture's own, seen
    // through the board view's light grey.
    for (const auto& [c, r] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{2, 3}, std::pair{0, 5}, std::pair{5, 5}}) {
        for (const auto& [fx, fy] : {std::pair{0.2, 0.5}, std::pair{0.8, 0.5}, std::pair{0.5, 0.15}}) {
            SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r) + " at " + std::to_string(fx) + "," +
                         std::to_string(fy));
            // The same fraction of the same cell is looked up in the crop, row first.
            const cv::Vec4b picture = crop.at<cv::Vec4b>(static_cast<int>((r + fy) / rows() * crop.rows),
                                                         static_cast<int>((c + fx) / cols() * crop.cols));
            const cv::Vec4b shown = pixel(cell(c, r, fx, fy));
            for (int k = 0; k < 3; ++k) {
                // The picture is mixed with 10% white, then 80% of that is mixed with 20% of a
                // 0.85 grey. For example, 100 gives (90 + 25.5) * 0.8 + 43.35 = 135.75, within 16
                // of the shown value.
                const double expected = (0.9 * picture[k] + 0.1 * 255) * 0.8 + 0.2 * 0.85 * 255;
                EXPECT_NEAR(shown[k], expected, 16) << "channel " << k;
            }
        }
    }
}

TEST_F(Simulator, ALongWarnedRouteWithManyCombosStillShowsItsStepCount) {
    open_simulator();
    // Five rows of two runs of three: ten combos once the route is walked.
    const std::uint8_t rows_of_types[5][2] = {{4, 5}, {6, 7}, {8, 9}, {4, 5}, {6, 7}};
    for (std::uint8_t type = 4; type <= 9; ++type) {
        tap_title(std::to_string(type));
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 6; ++c) {
                if (rows_of_types[r][c / 3] != type) continue;
                finger(emulator::FingerPhase::down, cell(c, r));
                finger(emulator::FingerPhase::up, cell(c, r));
            }
        }
        tap_title(std::to_string(type));
    }
    // Eighteen rounds of a square of four cells: 72 moves that leave the board as it was.
    std::vector<ui::Point> rounds{cell(0, 0)};
    // Each round returns the held rune to (0, 0) and rotates the other three cells of the square
    // by one place. 18 is a multiple of three, so after 72 moves the square is back as it was.
    for (int k = 0; k < 18; ++k) {
        for (const ui::Point& point : {cell(1, 0), cell(1, 1), cell(0, 1), cell(0, 0)}) rounds.push_back(point);
    }
    drag(rounds);
    ASSERT_EQ(solution().dirs.size(), 72u);
    ASSERT_EQ(solution().combo(), 10u);

    const std::string text = info_text();
    // The warning prefix must come first, then the combo count.
    EXPECT_EQ(text.rfind("(maybe not enough time) combo : 10 ", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(" step : 072")) << text;
    // The list of matches is cut down with an ellipsis, so the step count still fits at the end.
    EXPECT_NE(text.find("... "), std::string::npos) << "the list shortened: " << text;
    const auto& label = *board().infoLabel();
    // The font may shrink to make the text fit, but not below 6.5.
    EXPECT_GE(label.font().size, 6.5);
    EXPECT_LE(qn::cocoa::draw::string_size_with_font(text, label.font()).width, label.bounds().width)
        << "drawn whole, not cut";
}

// The title's ink must stay within the middle 90% of the button's width, which leaves its border
// clear.
TEST_F(Simulator, ContinuePlanningKeepsItsTitleOffTheBorder) {
    open_simulator();
    const std::shared_ptr<QNButton>& button = screen()->btnContinuePlanning();
    const ui::Rect bounds = button->bounds();
    // Inside the border, where only the title draws.
    const auto ink = ink_span(*button, {1, 1, bounds.width - 2, bounds.height - 2});
    ASSERT_TRUE(ink);
    // The button's bounds in top-level coordinates, which the ink span is compared against.
    const ui::Rect shown = button->convert_rect_to(bounds, nullptr);
    // Half a point of slack on each side.
    EXPECT_GE(ink->first - shown.x, 0.05 * shown.width - 0.5);
    EXPECT_LE(ink->second - shown.x, 0.95 * shown.width + 0.5);
}

} // namespace
} // namespace qn::test
