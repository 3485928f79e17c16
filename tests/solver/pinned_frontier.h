#pragma once

// The route that each frontier's search finds when it runs alone to its
// end, on every board of bench/solver/boards-100.txt, checked against
// tests/solver/pinned/frontier-routes.txt. Each test source instantiates
// the suite for the settings it pins.
#include "tests/solver/pinned_fixture.h"

#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace qn::testing {

struct Strength {
    const char* name;
    std::uint16_t width;
    std::uint8_t depth;
    bool powerful;
    bool eight_directions;
};

// Boards per test case, so each stays well within the test timeout.
constexpr int kChunk = 20;

// Lines of a pinned file by their key: the words before the outcome.
inline std::map<std::string, std::string> pinned_lines(const char* path, int key_words) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    std::map<std::string, std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t end = 0;
        for (int i = 0; i < key_words; ++i) end = line.find(' ', end + 1);
        lines[line.substr(0, end)] = line;
    }
    return lines;
}

inline std::vector<std::string> board_set() {
    std::ifstream file(QN_BOARD_SET);
    EXPECT_TRUE(file) << QN_BOARD_SET;
    std::vector<std::string> boards;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] != '#') boards.push_back(line);
    }
    return boards;
}

class PinnedFrontier : public PinnedTest, public ::testing::WithParamInterface<std::tuple<Strength, int>> {
protected:
    // The first route of one frontier's search, run alone: frontier 0
    // starts in the odd columns, frontier 1 in the even ones.
    Solution search_alone(const GameBoard& b, int frontier) {
        const std::uint64_t index = reset_engine(b);
        SolveState state;
        state.board = b;
        for (std::uint8_t col = 0; col < b.overlay.cols; ++col) {
            if ((col % 2 == 1 ? 0 : 1) != frontier) continue;
            for (std::uint8_t row = 0; row < b.overlay.rows; ++row) {
                if (!b.overlay.runes[col][row].movable) continue;
                Solution& route = state.solutions.emplace_back();
                route.algorithm_index = index;
                route.overlay = b.overlay;
                route.set_begin(Cursor(col, row));
            }
        }
        engine.solve_board_step(state, index);
        return state.solution();
    }
};

TEST_P(PinnedFrontier, EachFrontierAloneFindsThePinnedRoute) {
    const auto& [strength, first] = GetParam();
    static const std::map<std::string, std::string> pinned = pinned_lines(QN_PINNED_ROUTES, 3);
    static const std::vector<std::string> boards = board_set();
    ASSERT_EQ(boards.size(), 100u);
    for (int n = first; n < first + kChunk; ++n) {
        const GameBoard b = board(boards[static_cast<std::size_t>(n)]);
        g_game_settings.preferences.algorithm_complexity = strength.width;
        g_game_settings.preferences.max_depth = strength.depth;
        g_game_settings.powerful = strength.powerful;
        g_game_settings.allow_extend_dir = strength.eight_directions;
        for (int frontier = 0; frontier < 2; ++frontier) {
            const std::string key = std::string(strength.name) + " " + std::to_string(n) + " " + std::to_string(frontier);
            const std::string line = key + " " + outcome_text(search_alone(b, frontier), true);
            const auto it = pinned.find(key);
            EXPECT_EQ(line, it == pinned.end() ? std::string("(not pinned)") : it->second) << boards[static_cast<std::size_t>(n)];
        }
    }
}

inline std::string strength_test_name(const ::testing::TestParamInfo<std::tuple<Strength, int>>& test) {
    return std::string(std::get<0>(test.param).name) + "_boards_" + std::to_string(std::get<1>(test.param));
}

} // namespace qn::testing
