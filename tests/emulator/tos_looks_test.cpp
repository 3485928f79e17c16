// The TOS game's rune looks and puzzle frame, drawn on the screens of
// classes 1 and 7 and read back by the system with the resource bundle the
// build drew. Its own program: the archive is read once per process.
#include "emulator/game-screen.h"
#include "emulator/rune-grid.h"
#include "tests/emulator/device_fixture.h"
#include "tests/recognition/support/template_keys.h"
#include "tweak/model/game-board.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-analysis.h"
#include "tweak/runtime/game-board-init.h"
#include "tweak/runtime/ui-handler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace qn;
using namespace qn::emulator;
using qn::emulator::testing::DeviceTest;

// Every test repeats its checks on both of these screen classes.
constexpr std::uint8_t kScreenClasses[] = {1, 7};

// A rune the game shows with the look.
struct ShownRune {
    RuneType kind;
    RuneMark mark;
};

// Chooses a kind and mark that make the game draw the look. A question look is always water with
// the mark's third flag set. Otherwise word modulo 6 picks a kind in this list's order, and a word
// of 6 or more sets the second flag. For example, word 8 gives wood with the second flag set.
ShownRune shown_with(const RuneLook& look) {
    constexpr RuneType kKinds[] = {RuneType::Water, RuneType::Fire, RuneType::Wood,
                                   RuneType::Light, RuneType::Dark, RuneType::Heart};
    const auto word = static_cast<int>(look.word);
    if (look.word == LookWord::question) return {RuneType::Water, {look.family, false, true}};
    return {kKinds[word % 6], {look.family, word >= 6, false}};
}

class TosLooksTest : public DeviceTest {
protected:
    // The same save and restore of the global settings as in the system view tests, since start_on
    // writes both.
    void SetUp() override { g_game_settings.push(); }
    void TearDown() override {
        g_game_settings.pop();
        g_app_settings = AppSettings{};
    }

    // The system on a device of the screen class, set up for TOS in front,
    // every template list consulted.
    void start_on(std::uint8_t screen_class) {
        // The three TOS settings are written after GameBoardInit, so the values it sets up are
        // overridden for analysis.
        device.reset();
        start({.screen_class = screen_class});
        ASSERT_TRUE(shell().launch(GameType::TOS));
        UIHandler::instance();
        g_app_settings.init();
        GameBoardInit(GameType::NoGame);
        ASSERT_TRUE(g_game_settings.layout.valid);
        g_game_settings.tos.monochrome = true;
        g_game_settings.tos.frozen_runes = true;
        g_game_settings.dynamic_analysis = true;
    }

    // Draws the view for TOS on the current screen class straight into an image and analyses that
    // image. The view therefore need not be what the running game shows.
    static GameBoard recognised(const GameView& view) {
        GameBoard board;
        GameBoardAnalysis(board, draw_game_screen(GameType::TOS, g_app_settings.screen_class, view, 7));
        return board;
    }
};

TEST_F(TosLooksTest, EveryLookIsReadAsTheRuneOfItsArchiveKey) {
    const std::vector<test::KeyRune> keys = test::read_template_keys();
    const std::vector<RuneLook>& looks = archive_looks();
    // Looks and keys must pair index by index. In expected, a key that repeats keeps the rune of
    // its last occurrence.
    ASSERT_EQ(looks.size(), keys.size());
    std::map<std::string, Rune> expected;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(archive_key(looks[i]), keys[i].key) << "a look for every key, in the order the lists add them";
        expected[keys[i].key] = keys[i].rune;
    }

    for (const std::uint8_t screen_class : kScreenClasses) {
        start_on(screen_class);
        // Thirty looks to a board, cell by cell.
        for (std::size_t first = 0; first < looks.size(); first += 30) {
            GameView view;
            view.board = RuneGrid(6, 5);
            for (std::size_t i = first; i < std::min(first + 30, looks.size()); ++i) {
                // Cells fill column by column: look i of a batch goes to column (i - first) / 5
                // and row (i - first) % 5. The seventh look of a batch therefore lands at (1, 1).
                const Cell cell{static_cast<int>((i - first) / 5), static_cast<int>((i - first) % 5)};
                const ShownRune rune = shown_with(looks[i]);
                view.board.at(cell) = rune.kind;
                view.board.mark(cell) = rune.mark;
            }
            const GameBoard board = recognised(view);
            for (std::size_t i = first; i < std::min(first + 30, looks.size()); ++i) {
                const std::string key = archive_key(looks[i]);
                SCOPED_TRACE(::testing::Message() << key << " on class " << int(screen_class));
                // Read back from the same column and row the look was drawn at, then five fields
                // of the rune are compared.
                const Rune& read = board.overlay.runes[(i - first) / 5][(i - first) % 5];
                const Rune& rune = expected.at(key);
                EXPECT_EQ(read.type, rune.type);
                EXPECT_EQ(read.addition_type, rune.addition_type);
                EXPECT_EQ(read.priority, rune.priority);
                EXPECT_EQ(read.enchanted, rune.enchanted);
                EXPECT_EQ(read.movable, rune.movable);
            }
        }
    }
}

TEST_F(TosLooksTest, ThePuzzleFrameIsFoundWhereItIsDrawnAndNowhereElse) {
    for (const std::uint8_t screen_class : kScreenClasses) {
        SCOPED_TRACE(::testing::Message() << "class " << int(screen_class));
        start_on(screen_class);
        // The PuzzleFrame strategy makes analysis fill puzzle.edge. The frame covers rows 1 and 3
        // of columns 1 to 3 plus the far cell (5, 0). The rusted (2, 2) lies unframed between
        // them, so all 30 cells must read as edged exactly where the view's frame bit is set.
        g_game_settings.algorithm_strategy = AlgorithmStrategyType::PuzzleFrame;
        GameView view = shell().front_game()->view();
        // A frame round the middle of the board, over plain and marked runes.
        view.board.mark({2, 2}) = {LookFamily::rust, false, false};
        for (const Cell cell : {Cell{1, 1}, Cell{2, 1}, Cell{3, 1}, Cell{1, 3}, Cell{2, 3}, Cell{3, 3}, Cell{5, 0}})
            view.frame.set(RuneGrid::index(cell));

        const GameBoard board = recognised(view);
        for (int col = 0; col < 6; ++col) {
            for (int row = 0; row < 5; ++row) {
                EXPECT_EQ(board.puzzle.edge[col][row], view.frame.test(RuneGrid::index({col, row})))
                    << "cell (" << col << ", " << row << ")";
            }
        }
    }
}

} // namespace
