#pragma once

#include "qn/fundamental/debug.h"
#include "qn/platform/services.h"
#include "qn/platform/system_log.h"
#include "tweak/model/board-text.h"
#include "tweak/model/game-board.h"
#include "tweak/model/settings.h"
#include "tweak/solver/algorithm-content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qn::testing {

// A system log that keeps its lines and can act on each as it is written,
// on whichever thread writes it.
class HookLog final : public platform::SystemLog {
public:
    std::function<void(const std::string&)> on_line;

    void write(std::string_view line) override {
        const std::string text(line);
        {
            std::lock_guard lock(mutex_);
            lines_.push_back(text);
        }
        if (on_line) on_line(text);
    }
    // Lines that contain `part`.
    int count(const std::string& part) const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A route that only ranks: score, cascade layers, length, and a tag in its index.
inline Solution ranked(double weight, std::uint8_t layers, std::size_t length, std::uint64_t tag = 0) {
    Solution s;
    s.weight = weight;
    s.combo_times = layers;
    s.algorithm_index = tag;
    for (std::size_t i = 0; i < length; ++i) s.dirs.push_back(DirectionType::Up);
    return s;
}

// Each test starts from the default settings of a TOS board, with logging
// on and caught, and leaves the global settings as it found them.
class PlannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_game_settings;
        g_game_settings = GameSettings();
        g_game_settings.game_type = GameType::TOS;
        g_game_settings.setup();
        fundamental::Debug::instance().set_enable(true);
    }
    void TearDown() override {
        fundamental::Debug::instance().set_enable(false);
        g_game_settings = saved_;
    }

    // A board in the text form, rows from the top; the layout follows its size.
    GameBoard board(const std::string& text) {
        Overlay overlay;
        std::string error;
        EXPECT_TRUE(board_text::parse(text, overlay, error)) << error;
        g_game_settings.layout.cols = overlay.cols;
        g_game_settings.layout.rows = overlay.rows;
        g_game_settings.setup();
        GameBoard result;
        result.overlay = overlay;
        return result;
    }

    // A route from `start`, moved along `moves` without any evaluation.
    Solution walk(const GameBoard& on, Cursor start, const std::vector<DirectionType>& moves) {
        Solution route;
        route.overlay = on.overlay;
        route.set_begin(start);
        for (const DirectionType move : moves) engine.set_move_cursor_in_solution(route, move);
        return route;
    }

    // The next planning generation, as a caller starts one.
    static std::uint64_t next_index() { return ++g_algorithm_index; }

    VHAlgorithmContent& engine = VHAlgorithmContent::instance();
    HookLog log;

private:
    GameSettings saved_;
    platform::ScopedServices installed_{[this] {
        platform::Services services;
        services.system_log = &log;
        return services;
    }()};
};

} // namespace qn::testing
