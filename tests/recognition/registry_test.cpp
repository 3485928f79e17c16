// Process-wide singletons built on first use: this program runs them from
// a clean start, without an image archive.
#include "tweak/model/settings.h"
#include "tweak/recognition/puzzle-shield.h"
#include "tweak/recognition/rune-analysis.h"
#include "tweak/recognition/tos-rune-analysis.h"
#include "tests/recognition/support/cells.h"
#include "tests/recognition/support/device_bundle.h"

#include <gtest/gtest.h>

#include <thread>
#include <typeinfo>
#include <vector>

namespace {

using namespace qn;

// Four threads make the first call at once, and all must receive the same classifier.
TEST(Registry, BuildsEveryClassifierOnceAndServesTheCurrentGame) {
    test::DeviceBundle bundle;
    // The push saves the game settings for the pop at the end.
    g_game_settings.push();
    g_game_settings.game_type = GameType::PAD;
    g_app_settings.screen_class = 7;
    // Racing first calls build the classifiers once and all get the same one.
    RuneAnalysis* first[4] = {};
    std::vector<std::thread> threads;
    for (RuneAnalysis*& result : first) threads.emplace_back([&result] { result = RuneAnalysis::instance(); });
    for (std::thread& thread : threads) thread.join();
    ASSERT_NE(first[0], nullptr);
    for (RuneAnalysis* result : first) EXPECT_EQ(result, first[0]);

    g_app_settings.screen_class = 1; // too late to change the PAD table
    // Indexed by game number; slot 0 stays unused.
    RuneAnalysis* by_game[10] = {};
    for (int game = 1; game <= 9; ++game) {
        g_game_settings.game_type = static_cast<GameType>(game);
        by_game[game] = RuneAnalysis::instance();
        ASSERT_NE(by_game[game], nullptr) << game;
        EXPECT_EQ(by_game[game]->game(), static_cast<GameType>(game));
        EXPECT_EQ(RuneAnalysis::instance(), by_game[game]) << "built once";
    }
    // Game 2 gave the classifier built under class 7 earlier, and a later class change does not
    // rebuild it.
    EXPECT_EQ(by_game[2], first[0]);
    EXPECT_EQ(by_game[2]->rules().size(), 60u);
    EXPECT_NE(dynamic_cast<TOSRuneAnalysis*>(by_game[1]), nullptr);
    // Games 4 and 5 have separate classifiers of one dynamic type, with equal rule counts.
    EXPECT_NE(by_game[4], by_game[5]);
    EXPECT_EQ(typeid(*by_game[4]), typeid(*by_game[5]));
    EXPECT_EQ(by_game[4]->rules().size(), by_game[5]->rules().size());

    // Numbers outside 1 to 9 give no classifier.
    for (const int outside : {0, 10, 255}) {
        g_game_settings.game_type = static_cast<GameType>(outside);
        EXPECT_EQ(RuneAnalysis::instance(), nullptr) << outside;
    }
    g_game_settings.pop();
    // The app setting is reset by hand, since the push and pop here cover g_game_settings.
    g_app_settings.screen_class = 0;
}

// No archive is installed, so no picture is matched as an edge, not even the pictures that the
// archive test accepts.
TEST(PuzzleShield, WithoutArchiveNoCellIsAnEdge) {
    test::DeviceBundle bundle;
    for (const std::uint64_t seed : {1, 2, 3}) EXPECT_FALSE(ValidPuzzleShield(test::cell_with_image(test::cell_picture(seed))));
    EXPECT_FALSE(ValidPuzzleShield(test::cell_with_color(RGB(1.0, 2.0, 3.0))));
}

} // namespace
