/*
 * Implements the Overlay board state. Comparison looks only at the board area. Statistics counts
 * the runes per kind and estimates combos from those counts. Bulk edits change every cell that
 * meets a condition. Another method copies a 5-row board into rows 3 to 7. Statistics reads the
 * per-kind short_combo flags from g_game_settings, so its estimate depends on the settings in
 * force when it runs.
 */
#include "tweak/model/overlay.h"

#include "tweak/model/board-text.h"
#include "tweak/model/settings.h"

#include <algorithm>

namespace qn {
namespace {

// Kinds below Heart are left out of the combo estimate.
constexpr int kFirstMatchingKind = static_cast<int>(RuneType::Heart);

// The most combos `count` runes of one kind can give.
int combo_estimate(int count, bool short_combo, bool big) {
    // Below the cap the estimate is count / 3 (count / 2 for short combos). At or above the cap it
    // drops by one per combo over the cap, never below 1. For 18 runes on a small board: 6 combos
    // against a cap of 5 gives max(10 - 6, 1) = 4.
    const int combos = short_combo ? count / 2 : count / 3;
    const int cap = short_combo ? 12 : big ? 8 : 5;
    if (combos < cap) return combos;
    return std::max(2 * cap - combos, 1);
}

} // namespace

Overlay::Overlay(std::uint8_t board_cols, std::uint8_t board_rows) {
    cols = board_cols;
    rows = board_rows;
}

// Cells outside the board are ignored, and Rune equality compares only kind and movable.
bool Overlay::operator==(const Overlay& other) const {
    if (cols != other.cols || rows != other.rows) return false;
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
            if (!(runes[x][y] == other.runes[x][y])) return false;
        }
    }
    return true;
}

void Overlay::statistics(bool big) {
    std::fill(std::begin(color_nums), std::end(color_nums), 0);
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) ++color_nums[static_cast<int>(runes[x][y].type)];
    }
    int estimate = 0;
    for (int t = kFirstMatchingKind; t < kRuneTypeCount; ++t) {
        estimate += combo_estimate(color_nums[t], g_game_settings.tos.short_combo[t], big);
    }
    max_combo = static_cast<std::uint8_t>(estimate);
    // Statistics leaves this flag true and reset sets it false.
    unstatistics = true;
}

void Overlay::reset() {
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) runes[x][y].type = RuneType::Unknown;
    }
    std::fill(std::begin(color_nums), std::end(color_nums), 0);
    unstatistics = false;
}

void Overlay::remove_focuse_runestones() {
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
            if (runes[x][y].enchanted) runes[x][y].type = RuneType::Unknown;
        }
    }
}

void Overlay::set_invalid_runestones_for_movable() {
    for (int x = 0; x < cols; ++x) {
        for (int y = 0; y < rows; ++y) {
            if (runes[x][y].type == RuneType::Unknown) runes[x][y].movable = true;
        }
    }
}

void Overlay::copy_from_normal(const Overlay& source) {
    // Source row y lands on row y + 3, so row 0 becomes row 3. The board's own cols and rows stay
    // unchanged.
    if (source.rows != 5) return;
    const int columns = std::min<int>(source.cols, kMaxCols);
    for (int x = 0; x < columns; ++x) {
        for (int y = 0; y < 5; ++y) runes[x][y + 3] = source.runes[x][y];
    }
}

std::string Overlay::message() const {
    // Rune characters are used only for Traditional Chinese; otherwise letters.
    return board_text::to_text(*this, g_game_settings.preferences.language == LanguageType::TraditionalChinese);
}

} // namespace qn
