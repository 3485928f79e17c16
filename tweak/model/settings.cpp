/*
 * Defines the process-wide settings records and their methods. The screen geometry divides pixel
 * values by the scale of the current screen class, so it changes once the class is set. Push and
 * pop copy the whole GameSettings onto and off a file-local stack. Setup derives its flags and the
 * weight table from the per-kind attack patterns, priorities and amelioration entries, so it must
 * run again after any of those change.
 */
#include "tweak/model/settings.h"

#include "qn/fundamental/debug.h"

#include <algorithm>
#include <vector>

namespace qn {

GameSettings g_game_settings;
AppSettings g_app_settings;
// Starts at generation 0.
std::atomic<std::uint64_t> g_algorithm_index{0};

namespace {

std::vector<GameSettings> game_setting_stack_;

// Entries 0 and 1 are never read, because weights start at row 2.
constexpr int kFibonacci[kAttackPatternCount] = {0, 0, 1, 2, 3, 5}; // rows 2..5 only
constexpr int kColumnsOfAmelioration = 7;

} // namespace

double GameLayout::screen_x() const { return x / g_app_settings.scale(); }
double GameLayout::screen_y() const { return y / g_app_settings.scale(); }
double GameLayout::screen_rune_width() const { return rune_width / g_app_settings.scale(); }
double GameLayout::screen_rune_height() const { return rune_height / g_app_settings.scale(); }
double GameLayout::screen_rune_pinch() const { return rune_pinch / g_app_settings.scale(); }
double GameLayout::screen_member_height() const { return rune_height / g_app_settings.scale(); }

void GameSettings::push() {
    game_setting_stack_.push_back(*this);
}

void GameSettings::pop() {
    // Popping an empty stack leaves the record as it is.
    if (game_setting_stack_.empty()) return;
    *this = game_setting_stack_.back();
    game_setting_stack_.pop_back();
}

void GameSettings::setup() {
    // All_default stays true only if every kind has no pattern and Normal priority. Row_pattern_on
    // is set by any pattern from Row6 on in enum order.
    all_default = true;
    row_pattern_on = false;
    amelioration_on = false;
    for (int t = 0; t < kRuneTypeCount; ++t) {
        if (attack_pattern[t] != AttackPatternType::None || rune_priority[t] != PriorityType::Normal) {
            all_default = false;
        }
        if (attack_pattern[t] >= AttackPatternType::Row6) row_pattern_on = true;
    }
    // Only amelioration entries within the layout's columns, at most 7, are considered.
    for (int i = 0; i < std::min<int>(layout.cols, kColumnsOfAmelioration); ++i) {
        if (amelioration[i]) amelioration_on = true;
    }
    // The table is cleared first, so a kind with neither Normal nor Priority priority keeps all
    // zeros.
    for (auto& row : weight) std::fill(std::begin(row), std::end(row), 0.0);
    for (int t = 0; t < kRuneTypeCount; ++t) {
        const int factor = rune_priority[t] == PriorityType::Normal     ? 2
                           : rune_priority[t] == PriorityType::Priority ? 4
                                                                        : 0;
        if (factor == 0) continue;
        const int last_row = std::min(static_cast<int>(attack_pattern[t]), kAttackPatternCount - 1);
        // With Priority (factor 4) and a pattern of value 3, row 2 gets 4 * 1 = 4 and row 3 gets 4
        // * 2 = 8.
        for (int k = 2; k <= last_row; ++k) weight[k][t] = factor * kFibonacci[k];
    }
    // Entry 0 becomes true only if every entry from Heart through Jammer is set.
    first_color[0] = std::all_of(std::begin(first_color) + static_cast<int>(RuneType::Heart),
                                 std::begin(first_color) + static_cast<int>(RuneType::Jammer) + 1,
                                 [](bool set) { return set; });
}

void GameSettings::reset_attack_pattern_and_rune_priority() {
    set_attack_pattern(AttackPatternType::None);
    set_rune_priority(PriorityType::Normal);
}

void GameSettings::set_attack_pattern(AttackPatternType pattern) {
    std::fill(std::begin(attack_pattern), std::end(attack_pattern), pattern);
}

void GameSettings::set_rune_priority(PriorityType priority) {
    std::fill(std::begin(rune_priority), std::end(rune_priority), priority);
}

void GameSettings::reset_amelioration() {
    std::fill(std::begin(amelioration), std::end(amelioration), false);
}

void GameSettings::reset() {
    fundamental::Debug::instance().message(1, "reset");
    *this = GameSettings{};
}

bool GameSettings::is_add_3_rows() const {
    return layout.rows == 8;
}

double AppSettings::scale() const {
    static constexpr double kScaleOfClass[] = {1.0, 2.0, 2.0, 1.0, 1.0, 2.0, 2.0, 3.0, 3.0};
    // Class 0, before the first classification, and any unknown class both give 1.0.
    return screen_class < std::size(kScaleOfClass) ? kScaleOfClass[screen_class] : 1.0;
}

} // namespace qn
