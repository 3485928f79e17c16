#pragma once

#include "tests/solver/planner_fixture.h"

#include <cstring>
#include <iomanip>
#include <sstream>
#include <random>
#include <string>
#include <vector>

namespace qn::testing {

// The rules a seeded board is played under: its size and game, and the
// settings that change what dissolves and how it scores.
struct RuleSet {
    const char* name;
    std::uint8_t cols, rows;
    GameType game;
    void (*apply)(GameSettings& settings, GameBoard& board);
};

inline int kind(RuneType type) { return static_cast<int>(type); }

// Every rule of detection, cascade and scoring at least once.
inline std::vector<RuleSet> rule_sets() {
    using R = RuneType;
    auto none = [](GameSettings&, GameBoard&) {};
    return {
        {"plain", 6, 5, GameType::TOS, none},
        {"short_combos", 6, 5, GameType::TOS,
         [](GameSettings& s, GameBoard&) { s.tos.short_combo[kind(R::Fire)] = s.tos.short_combo[kind(R::Light)] = 1; }},
        {"boundary_revolution", 6, 5, GameType::TOS, [](GameSettings& s, GameBoard&) { s.tos.boundary_revolution = 1; }},
        {"amelioration", 6, 5, GameType::TOS,
         [](GameSettings& s, GameBoard&) { s.amelioration[1] = s.amelioration[4] = 1; }},
        {"attack_patterns", 6, 5, GameType::TOS,
         [](GameSettings& s, GameBoard&) {
             s.attack_pattern[kind(R::Water)] = AttackPatternType::Row6;
             s.attack_pattern[kind(R::Fire)] = AttackPatternType::Row8;
             s.attack_pattern[kind(R::Wood)] = AttackPatternType::Aligned3;
             s.attack_pattern[kind(R::Light)] = AttackPatternType::Aligned5;
         }},
        {"priorities", 6, 5, GameType::TOS,
         [](GameSettings& s, GameBoard&) {
             s.rune_priority[kind(R::Dark)] = PriorityType::Priority;
             s.rune_priority[kind(R::Heart)] = PriorityType::Reserve;
         }},
        {"first_colours", 6, 5, GameType::TOS, [](GameSettings& s, GameBoard&) { s.first_color[kind(R::Fire)] = 0; }},
        {"stable_combo", 6, 5, GameType::TOS, [](GameSettings& s, GameBoard&) { s.stable_combo = 1; }},
        {"puzzle_frame", 6, 5, GameType::TOS,
         [](GameSettings& s, GameBoard& b) {
             s.algorithm_strategy = AlgorithmStrategyType::PuzzleFrame;
             for (int x = 2; x < 4; ++x) {
                 for (int y = 1; y < 4; ++y) b.puzzle.enable[x][y] = true;
             }
             b.puzzle.num = 6;
         }},
        {"babylon", 6, 5, GameType::TOS,
         [](GameSettings& s, GameBoard&) {
             s.algorithm_strategy = AlgorithmStrategyType::Babylon;
             s.tos.babylon_color = R::Light;
         }},
        {"bottom_row", 6, 5, GameType::TOS,
         [](GameSettings& s, GameBoard&) { s.algorithm_strategy = AlgorithmStrategyType::BottomRow; }},
        {"cross_heart", 6, 5, GameType::TOS,
         [](GameSettings& s, GameBoard&) { s.algorithm_strategy = AlgorithmStrategyType::CrossHeart; }},
        {"trail", 6, 5, GameType::TOS, [](GameSettings& s, GameBoard&) { s.tos.avoid_trail = 6; }},
        {"sango_upwards", 6, 5, GameType::SANGOPUZZLE, none},
        {"pad_7x6", 7, 6, GameType::PAD7x6,
         [](GameSettings& s, GameBoard&) { s.tos.short_combo[kind(R::Water)] = 1; }},
        {"pad_5x4", 5, 4, GameType::PAD5x4, none},
        {"tos_6x8", 6, 8, GameType::TOS, [](GameSettings& s, GameBoard&) { s.amelioration[0] = 1; }},
        {"everything", 6, 5, GameType::TOS,
         [](GameSettings& s, GameBoard&) {
             s.tos.short_combo[kind(R::Dark)] = 1;
             s.tos.boundary_revolution = 1;
             s.amelioration[2] = 1;
             s.attack_pattern[kind(R::Heart)] = AttackPatternType::Row6;
             s.attack_pattern[kind(R::Water)] = AttackPatternType::Row8;
             s.rune_priority[kind(R::Wood)] = PriorityType::Priority;
         }},
    };
}

// Seeds, boards and routes are drawn from the raw output of the standard
// engine, which every library produces alike (its distributions do not).
inline std::uint32_t seed_of(const std::string& name) {
    std::uint32_t seed = 2166136261u;
    for (const char c : name) seed = (seed ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return seed;
}

// Mostly the six colours, now and then another kind, a few cells that a
// route cannot enter; the board may hold matches already.
inline Overlay seeded_overlay(std::mt19937& random, std::uint8_t cols, std::uint8_t rows) {
    static constexpr RuneType kRare[] = {RuneType::Unknown, RuneType::Question, RuneType::Frozen,
                                         RuneType::None,    RuneType::Jammer,   RuneType::Poison};
    Overlay overlay(cols, rows);
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
            Rune& rune = overlay.runes[x][y];
            rune.type = random() % 100 < 8 ? kRare[random() % 6] : static_cast<RuneType>(4 + random() % 6);
            rune.movable = random() % 100 >= 4;
            rune.priority = random() % 100 < 3 ? PriorityType::Reserve : PriorityType::Normal;
        }
    }
    overlay.statistics(rows == kMaxRows);
    return overlay;
}

// A random walk of up to 40 moves, in four or eight directions, that
// obeys the move rules of the search.
inline Solution seeded_route(std::mt19937& random, const GameBoard& b) {
    const VHAlgorithmContent& engine = VHAlgorithmContent::instance();
    Solution route;
    route.overlay = b.overlay;
    route.set_begin(Cursor(static_cast<std::uint8_t>(random() % b.overlay.cols),
                           static_cast<std::uint8_t>(random() % b.overlay.rows)));
    const int step = random() % 2 == 0 ? 1 : 2;
    const std::uint32_t length = random() % 41;
    for (std::uint32_t i = 0; i < length; ++i) {
        DirectionType allowed[8];
        int count = 0;
        for (int d = 0; d < 8; d += step) {
            if (engine.can_move_cursor_in_solution(route, static_cast<DirectionType>(d))) {
                allowed[count++] = static_cast<DirectionType>(d);
            }
        }
        if (count == 0) break;
        engine.set_move_cursor_in_solution(route, allowed[random() % static_cast<std::uint32_t>(count)]);
    }
    return route;
}

inline constexpr std::uint64_t kHashStart = 14695981039346656037ull;

// FNV-1a over what an evaluation decides: goal, score bits, layers, combos.
inline std::uint64_t hashed(std::uint64_t hash, const Solution& s) {
    auto add = [&hash](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) hash = (hash ^ ((value >> (8 * i)) & 0xff)) * 1099511628211ull;
    };
    std::uint64_t weight_bits;
    std::memcpy(&weight_bits, &s.weight, sizeof weight_bits);
    add(s.solved, 1);
    add(weight_bits, 8);
    add(s.combo_times, 1);
    add(s.matches.size(), 1);
    for (const Match& m : s.matches) add(m.index | (kind(m.type) << 8) | (m.count << 16), 3);
    return hash;
}

// "b=2,3 r=0246 l=2 s=4.5 c=R3,G3@1 solved": begin, moves, layers, score
// (exact), combos with their layer when not 0, goal.
inline std::string outcome_text(const Solution& s, bool with_route) {
    std::ostringstream text;
    if (with_route) {
        text << "b=" << +s.begin_cursor.col << ',' << +s.begin_cursor.row << " r=";
        for (const DirectionType d : s.dirs) text << static_cast<int>(d);
        text << ' ';
    }
    text << "l=" << +s.combo_times << " s=" << std::setprecision(17) << s.weight << " c=";
    const char* separator = "";
    for (const Match& m : s.matches) {
        text << separator << rune_type_to_string(m.type, true) << +m.count;
        if (m.index != 0) text << '@' << +m.index;
        separator = ",";
    }
    if (s.solved) text << " solved";
    return text.str();
}

class PinnedTest : public PlannerTest {
protected:
    static constexpr int kCascadeBoards = 20;
    static constexpr int kRoutesPerBoard = 10;

    // A seeded board under `rules`, with the settings and layout to match.
    GameBoard seeded_board(std::mt19937& random, const RuleSet& rules) {
        g_game_settings = GameSettings();
        g_game_settings.game_type = rules.game;
        g_game_settings.layout.cols = rules.cols;
        g_game_settings.layout.rows = rules.rows;
        GameBoard b;
        b.overlay = seeded_overlay(random, rules.cols, rules.rows);
        b.puzzle = PuzzleFrame(rules.cols, rules.rows);
        rules.apply(g_game_settings, b);
        g_game_settings.setup();
        return b;
    }

    // Clears the engine's frontiers and stop flag and sets its strategy for
    // `b`, through a search of no generations; returns that search's index.
    std::uint64_t reset_engine(const GameBoard& b) {
        const std::uint64_t index = next_index();
        g_game_settings.push();
        g_game_settings.preferences.max_depth = 0;
        engine.soluaton(b, Cursor(0, 0), index);
        g_game_settings.pop();
        return index;
    }
    void use_strategy_of(const GameBoard& b) { reset_engine(b); }
};

} // namespace qn::testing
