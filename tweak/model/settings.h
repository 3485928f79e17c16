#pragma once

#include "tweak/model/types.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace qn {

// Board geometry in pixels of the screenshot as recognition reads it.
struct GameLayout {
    bool valid = false;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double rune_width = 0;
    double rune_height = 0;
    double rune_pinch = 0;
    std::uint8_t cols = 6;
    std::uint8_t rows = 5;

    // The same geometry in screen points.
    double screen_x() const;
    double screen_y() const;
    double screen_rune_width() const;
    double screen_rune_height() const;
    double screen_rune_pinch() const;
    double screen_member_height() const;
    static constexpr double screen_blood_height() { return 20.0; }

    bool operator==(const GameLayout&) const = default;
};

// The numeric preferences as the engine uses them.
struct GamePreferences {
    LanguageType language = LanguageType::Automatic;
    bool stop_planning_cancel = false;
    std::uint8_t decode_tolerance = 2;
    std::uint8_t max_depth = 32;
    std::uint8_t min_combo = 0;
    std::uint16_t algorithm_complexity = 256;
    double mainloop_timer = 3.0;
    double mainloop_delay = 0.0;
    double max_duration = 2.0;
    double min_move = 0.05;

    bool operator==(const GamePreferences&) const = default;
};

enum class SpecialBoardMode : std::uint8_t {
    None = 0,
    BoundaryBreaking = 1,
    PatternOfConnection = 2,
    SpellOfDestruction = 3,
    SealOfTransposition = 4,
};

// The process-wide settings every planning, recognition and replay step
// reads. A flat value: push and pop copy it whole.
struct GameSettings {
    struct pad_t {
        std::uint8_t pad_type = 0; // "6x5", "7x6", "5x4", "PADW"

        bool operator==(const pad_t&) const = default;
    };

    struct tos_t {
        bool monochrome = false;
        bool weathered_runes = false;
        bool frozen_runes = false;
        bool boundary_revolution = false;
        RuneType babylon_color = RuneType::Unknown; // Unknown: off
        bool short_combo[kRuneTypeCount] = {};
        std::uint8_t avoid_trail = 0; // 0 off, else the route avoids its last N - 1 cells
        SpecialBoardMode special_board_mode = SpecialBoardMode::None;

        bool operator==(const tos_t&) const = default;
    };

    GameLayout layout;
    GamePreferences preferences;
    pad_t pad;
    tos_t tos;
    GameType game_type = GameType::NoGame;
    bool powerful = false;
    bool stable_combo = false;
    bool personate = false;
    bool allow_extend_dir = false;
    bool dynamic_analysis = false;
    bool keep_enchanted_rune = false;
    bool planning_mode = false;
    bool simulating = false;
    bool auto_skip_dialog = false;
    bool auto_skip_obstacle = false;
    bool first_color[kRuneTypeCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    bool dragonary_color[kRuneTypeCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    bool amelioration[7] = {};
    AttackPatternType attack_pattern[kRuneTypeCount] = {};
    PriorityType rune_priority[kRuneTypeCount] = {
        PriorityType::Normal, PriorityType::Normal, PriorityType::Normal, PriorityType::Normal,
        PriorityType::Normal, PriorityType::Normal, PriorityType::Normal, PriorityType::Normal,
        PriorityType::Normal, PriorityType::Normal, PriorityType::Normal, PriorityType::Normal,
        PriorityType::Normal, PriorityType::Normal};
    double weight[kAttackPatternCount][kRuneTypeCount] = {};
    std::uint8_t target_combo = 0;
    std::uint8_t run_times = 0; // index of "No", "5", "8", "13", "21", "34", "55", "89"
    AlgorithmStrategyType algorithm_strategy = AlgorithmStrategyType::Normal;
    std::uint8_t start_coordinate = 0; // any cell, first or last column of the last row
    bool all_default = false;
    bool row_pattern_on = false;
    bool amelioration_on = false;
    bool replan_at_route_end = false;

    // Saves the whole record on the settings stack; pop restores the last
    // saved one (nothing on an empty stack). Brackets nest.
    void push();
    void pop();
    // Recomputes the derived flags, the weight table and first_color[0].
    void setup();
    void reset_attack_pattern_and_rune_priority();
    void set_attack_pattern(AttackPatternType pattern);
    void set_rune_priority(PriorityType priority);
    void reset_amelioration();
    void reset();
    bool is_add_3_rows() const;

    bool operator==(const GameSettings&) const = default;
};

// The device's screen as the system knows it.
struct AppSettings {
    std::uint8_t screen_class = 0; // 0 until the first classification, then 1..8
    bool window_shown = false;     // a setting, simulator or alert window is up
    bool quick_bar_shown = false;

    // Classifies the platform's main screen; a height of no known device
    // keeps the previous class.
    void init();
    double scale() const;
};

static_assert(std::is_trivially_copyable_v<GameSettings>, "push and pop copy the record as a block");

extern GameSettings g_game_settings;
extern AppSettings g_app_settings;

// Brackets a temporary change of g_game_settings: pushes when made, pops
// when it ends, so the record comes back also when the work in between
// throws.
class ScopedGameSettings {
public:
    ScopedGameSettings() { g_game_settings.push(); }
    ~ScopedGameSettings() { g_game_settings.pop(); }
    ScopedGameSettings(const ScopedGameSettings&) = delete;
    ScopedGameSettings& operator=(const ScopedGameSettings&) = delete;
};
// Planning generation: a search or result whose index differs is stale.
extern std::atomic<std::uint64_t> g_algorithm_index;

} // namespace qn
