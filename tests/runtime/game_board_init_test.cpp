/*
 * Tests GameBoardInit, which stores a game type and its board layout in the global
 * g_game_settings. For PAD the pad_type setting picks the board variant, and NoGame means the game
 * found in front. With nothing in front, or with an unknown type, only the type is stored. SetUp
 * fixes screen_class at 7, the value the expected layouts are built with, and TearDown resets both
 * global settings so that tests do not leak into one another.
 */
#include "tweak/runtime/game-board-init.h"

#include "qn/platform/virtual/environment.h"
#include "tweak/model/settings.h"
#include "tweak/recognition/board-layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qn;
using platform::simulated::SimulatedDevice;

class GameBoardInitTest : public ::testing::Test {
protected:
    void SetUp() override { g_app_settings.screen_class = 7; }
    void TearDown() override {
        g_game_settings = GameSettings{};
        g_app_settings = AppSettings{};
    }

    void put_in_front(const char* bundle_identifier) {
        env.device.change([&](SimulatedDevice::State& s) {
            s.front = SimulatedDevice::Application{300, bundle_identifier, "/var/mobile/Containers/Data/Application/1"};
        });
    }

    platform::simulated::Environment env;
};

// pad_type 0 to 3 select the four PAD boards. 7 matches none of them and falls back to the plain 6
// by 5 PAD board.
TEST_F(GameBoardInitTest, PadBoardVariantFromTheSetting) {
    struct Case {
        std::uint8_t pad_type;
        GameType expected;
        std::uint8_t cols, rows;
    };
    const std::vector<Case> cases = {
        {0, GameType::PAD, 6, 5},    {1, GameType::PAD7x6, 7, 6}, {2, GameType::PAD5x4, 5, 4},
        {3, GameType::PADW, 6, 6},   {7, GameType::PAD, 6, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.pad_type));
        g_game_settings.pad.pad_type = c.pad_type;
        GameBoardInit(GameType::PAD);
        EXPECT_EQ(g_game_settings.game_type, c.expected);
        EXPECT_EQ(g_game_settings.layout, board_layout(c.expected, 7));
        EXPECT_EQ(g_game_settings.layout.cols, c.cols);
        EXPECT_EQ(g_game_settings.layout.rows, c.rows);
    }
}

// The PAD game in front is found, and its pad_type of 1 turns it into the 7 by 6 variant.
TEST_F(GameBoardInitTest, NoGameMeansTheGameInFront) {
    put_in_front("jp.gungho.pad");
    g_game_settings.pad.pad_type = 1;
    GameBoardInit(GameType::NoGame);
    EXPECT_EQ(g_game_settings.game_type, GameType::PAD7x6);
    EXPECT_TRUE(g_game_settings.layout.valid);
}

// Nothing is in front, so NoGame is stored while the layout from the earlier TOS call stays.
TEST_F(GameBoardInitTest, WithoutAGameInFrontOnlyTheTypeIsStored) {
    GameBoardInit(GameType::TOS);
    const GameLayout before = g_game_settings.layout;
    GameBoardInit(GameType::NoGame);
    EXPECT_EQ(g_game_settings.game_type, GameType::NoGame);
    EXPECT_EQ(g_game_settings.layout, before);
}

TEST_F(GameBoardInitTest, AnUnknownTypeIsStoredAndChangesNothingElse) {
    GameBoardInit(GameType::KMA);
    const GameLayout before = g_game_settings.layout;
    // 12 matches none of the listed types. It is stored as given, and the KMA layout stays
    // unchanged.
    GameBoardInit(static_cast<GameType>(12));
    EXPECT_EQ(static_cast<int>(g_game_settings.game_type), 12);
    EXPECT_EQ(g_game_settings.layout, before);
}

} // namespace
