/*
 * Evaluates routes: cursor moves swap runes along a path and may lock the trail behind them, and
 * evaluate_solution plays the resulting board's cascade to score it. play_cascade holds the
 * scoring loop once for two board forms: an overlay copy driven by the strategy and the in-place
 * remove and drop steps, or a MaskBoard when cascades_over_masks finds that the masks reproduce
 * that play. Both paths write their totals into a RouteOutcome that is then copied into the
 * solution.
 */
#include "tweak/model/settings.h"
#include "tweak/solver/algorithm-content-private.h"
#include "tweak/solver/mask-board.h"

#include <algorithm>

namespace qn {

namespace {

constexpr auto kNone = RuneType::None;
// Combos a route records: one less than the list holds.
constexpr std::size_t kRecordedMatches = kMaxMatches - 1;

bool is_colour(int type) {
    return type >= static_cast<int>(RuneType::Heart) && type <= static_cast<int>(RuneType::Dark);
}

// Whether the column's empty cells already gather on the side away from
// the fall (none at all included): then the drop would change nothing.
bool closed_up(const Rune* cells, int rows, bool upwards) {
    unsigned empty = 0;
    for (int row = 0; row < rows; ++row) empty |= static_cast<unsigned>(cells[row].type == kNone) << row;
    // For an upward fall the test is turned around, so the filled cells must occupy the lowest
    // rows.
    if (upwards) empty = ~empty & ((1u << rows) - 1); // the filled cells must gather at the top instead
    // True when the set bits fill rows 0 up to some row without gaps. Example with rows = 5: empty
    // rows 0 and 1 give 0b00011, and 0b00011 & 0b00100 is 0; empty rows 0 and 2 give 0b101 &
    // 0b110, which is not 0.
    return (empty & (empty + 1)) == 0;
}

// Plays a cascade to its end and scores it into `outcome`.
// `detect(layer, solved)` detects and scores one layer, returning its
// combos, score and bonus; `collapse(layer)` takes it off the board and
// lets the runes fall.
template <typename Detect, typename Collapse>
void play_cascade(RouteOutcome& outcome, Detect detect, Collapse collapse) {
    const GameSettings& settings = g_game_settings;
    // The rule is on when entry 0 of first_color is false: then only the allowed colours may
    // dissolve in the first layer.
    const bool first_colour_rule = !settings.first_color[0];
    const bool first_layer_only =
        settings.stable_combo && settings.algorithm_strategy == AlgorithmStrategyType::Normal;

    float accumulated = 0.0f;
    for (;;) {
        // The layer index passed is the count of layers played so far.
        const auto& result = detect(outcome.combo_times, outcome.solved);
        if (result.matches.empty()) break;
        collapse(result);
        // The layer is already off the board when this check runs. A forbidden colour in the first
        // layer discards the accumulated value and ends the cascade without adding that layer's
        // score or counting it.
        if (first_colour_rule && outcome.combo_times == 0) {
            bool disallowed = false;
            for (const Match& match : result.matches) {
                const int type = static_cast<int>(match.type);
                if (is_colour(type) && !settings.first_color[type]) {
                    disallowed = true;
                } else {
                    // Each allowed combo of the first layer, colour or not, adds 0.5.
                    accumulated += 0.5f;
                }
            }
            if (disallowed) {
                accumulated = 0.0f;
                break;
            }
        }
        outcome.weight += result.score;
        // The bonus adds no more than its largest value over the layers, or the first-layer sum if
        // that is larger. Example: two allowed combos give 1.0 and a bonus of 0.5 leaves 1.0.
        accumulated = std::max(accumulated, result.bonus);
        ++outcome.combo_times;
        // A layer's combos are recorded all or none; a layer that would overflow is skipped, while
        // a later smaller one may still fit.
        if (outcome.matches.size() + result.matches.size() <= kRecordedMatches) {
            for (const Match& match : result.matches) outcome.matches.push_back(match);
        }
        if (first_layer_only) break;
    }
    outcome.weight += accumulated;
}

} // namespace

bool VHAlgorithmContent::can_move_cursor_in_solution(const Solution& solution, DirectionType direction) const {
    const std::size_t length = solution.dirs.size();
    // The cursor may not step straight back along its last move.
    if (length != 0 && solution.dirs[length - 1] == opposite(direction)) return false;
    const Overlay& overlay = solution.overlay;
    if (!solution.cursor.move_valid(direction, overlay.cols, overlay.rows)) return false;
    Cursor entered = solution.cursor;
    entered.move(direction);
    return overlay.rune(entered).movable;
}

void VHAlgorithmContent::set_move_cursor_in_solution(Solution& solution, DirectionType direction) const {
    const Cursor left = solution.cursor;
    Cursor entered = left;
    entered.move(direction);
    if (!entered.valid(solution.overlay.cols, solution.overlay.rows)) return;
    solution.dirs.push_back(direction);
    std::swap(solution.overlay.rune(left), solution.overlay.rune(entered));
    solution.cursor = entered;
    set_move_cursor_avoid_trail(solution, left);
}

void VHAlgorithmContent::set_move_cursor_avoid_trail(Solution& solution, const Cursor& left) const {
    const std::size_t trail = g_game_settings.tos.avoid_trail;
    if (trail == 0) return;
    Overlay& overlay = solution.overlay;
    // The cell just left becomes unmovable. Once the path is trail moves long, the cell that
    // get_cursor_at_index gives for length - trail becomes movable again, so about trail cells
    // stay locked.
    overlay.rune(left).movable = false;
    const std::size_t length = solution.dirs.size();
    if (length < trail) return;
    const Cursor released = solution.get_cursor_at_index(length - trail);
    if (released.valid(overlay.cols, overlay.rows)) overlay.rune(released).movable = true;
}

void VHAlgorithmContent::in_place_remove_matches(Overlay& overlay, const MatchResult& result) const {
    for (int col = 0; col < overlay.cols; ++col) {
        for (int row = 0; row < overlay.rows; ++row) {
            // Any fill value from Heart up marks a dissolving cell.
            if (result.fill[col][row] >= static_cast<std::uint8_t>(RuneType::Heart)) overlay.runes[col][row].type = kNone;
        }
    }
}

void VHAlgorithmContent::in_place_drop_empty_spaces(Overlay& overlay, const MatchResult&) const {
    const GameSettings& settings = g_game_settings;
    // For these game types the runes gather at row 0; for the rest they gather at the last layout
    // row.
    const bool upwards = settings.game_type == GameType::SANGOPUZZLE || settings.game_type == GameType::MASM;
    const int rows = std::min<int>(settings.layout.rows, kMaxRows);
    // Rows below the layout's are not read, so a write never lands on a
    // cell still to be read.
    const int read_rows = std::min<int>(overlay.rows, rows);
    const int step = upwards ? 1 : -1;
    const int first = upwards ? 0 : rows - 1;
    const int first_read = upwards ? 0 : read_rows - 1;
    for (int col = 0; col < overlay.cols; ++col) {
        Rune* cells = overlay.runes[col];
        // The skip holds only when every layout row is read, since otherwise the rows past
        // overlay.rows must still be cleared.
        if (read_rows == rows && closed_up(cells, rows, upwards)) continue;
        int write = first;
        for (int read = first_read; read >= 0 && read < read_rows; read += step) {
            if (cells[read].type == kNone) continue;
            // The write index never passes the read index, so each rune is moved before its cell
            // is overwritten.
            if (write != read) cells[write] = cells[read];
            write += step;
        }
        // The cells left over after the runes are packed become empty.
        for (; write >= 0 && write < rows; write += step) cells[write].type = kNone;
    }
}

void VHAlgorithmContent::in_place_drop_babylon(Overlay& overlay, const MatchResult& result) const {
    const GameSettings& settings = g_game_settings;
    const RuneType babylon = settings.tos.babylon_color;
    if (settings.game_type != GameType::TOS || result.layer != 0 ||
        settings.algorithm_strategy != AlgorithmStrategyType::Babylon || babylon < RuneType::Heart) {
        return;
    }
    std::uint8_t fill[kMaxCols][kMaxRows];
    // A copy of the fill, so cells can be cleared here while result stays const.
    std::copy(&result.fill[0][0], &result.fill[0][0] + kMaxCols * kMaxRows, &fill[0][0]);
    constexpr std::uint8_t kEmpty = static_cast<std::uint8_t>(kNone);
    for (int col = 0; col < overlay.cols; ++col) {
        std::uint8_t* cells = fill[col];
        for (int top = 0; top <= 1; ++top) {
            const std::uint8_t type = cells[top];
            // A column counts when four cells in a row starting at row 0 or row 1 dissolve as one
            // colour.
            if (!is_colour(type) || cells[top + 1] != type || cells[top + 2] != type || cells[top + 3] != type) continue;
            std::fill(cells + top, cells + top + 4, kEmpty);
            // The two Babylon runes land on rows 3 and 4 when row 4 is empty, else on rows 2 and
            // 3. A run of five from row 0 forces rows 3 and 4 and clears row 4 in the copy, so the
            // check from row 1 finds an empty cell and skips.
            int lower = overlay.runes[col][4].type == kNone ? 4 : 3;
            if (top == 0 && cells[4] == type) {
                cells[4] = kEmpty;
                lower = 4;
            }
            overlay.runes[col][lower - 1].type = babylon;
            overlay.runes[col][lower].type = babylon;
        }
    }
}

void VHAlgorithmContent::evaluate_solution(const GameBoard& board, Solution& solution) const {
    RouteOutcome outcome;
    // The mask path reads the solution's overlay once; the other path plays on a copy, so the
    // solution's overlay stays as the route left it.
    if (cascades_over_masks(board, solution.overlay)) {
        MaskBoard masks = MaskBoard::of(solution.overlay);
        evaluate_cascade(masks, LayerRules::of(g_game_settings), outcome);
    } else {
        Overlay overlay = solution.overlay;
        evaluate_cascade(board, overlay, outcome);
    }
    solution.solved = outcome.solved;
    solution.weight = outcome.weight;
    solution.combo_times = outcome.combo_times;
    solution.matches = outcome.matches;
}

void VHAlgorithmContent::evaluate_cascade(const GameBoard& board, Overlay& overlay, RouteOutcome& outcome) const {
    MatchResult result;
    play_cascade(
        outcome,
        [&](std::uint8_t layer, bool& solved) -> const MatchResult& {
            result = MatchResult();
            result.layer = layer;
            d->strategy->matches(result, board, overlay);
            // Once a layer has solved the board, later layers are not checked.
            if (!solved) solved = board.algorithm_solved(overlay, result);
            return result;
        },
        [&](const MatchResult&) {
            in_place_remove_matches(overlay, result);
            in_place_drop_empty_spaces(overlay, result);
            in_place_drop_babylon(overlay, result);
        });
}

bool VHAlgorithmContent::cascades_over_masks(const GameBoard& board, const Overlay& overlay) const {
    const GameSettings& settings = g_game_settings;
    // Where the normal strategy scores, the board counts as solved after any layer.
    const AlgorithmStrategyType strategy = settings.algorithm_strategy;
    // The mask path reports the board solved after every layer, so it is taken only where the
    // board would count as solved anyway.
    const bool always_solved = settings.game_type != GameType::TOS || strategy == AlgorithmStrategyType::Normal ||
                               (strategy == AlgorithmStrategyType::PuzzleFrame && !board.puzzle.exist());
    const bool falls_down = settings.game_type != GameType::SANGOPUZZLE && settings.game_type != GameType::MASM;
    // The remaining checks keep the mask path equal to the slow one: collapse only falls downward,
    // MaskLayer never carries a bonus, detect reproduces NormalStrategy only, and the drop uses
    // the layout's rows.
    return always_solved && falls_down && !settings.amelioration_on && !settings.row_pattern_on &&
           dynamic_cast<const NormalStrategy*>(d->strategy.get()) != nullptr && overlay.cols <= kMaxCols &&
           overlay.rows <= kMaxRows && overlay.cols == std::min<int>(settings.layout.cols, kMaxCols) &&
           overlay.rows == std::min<int>(settings.layout.rows, kMaxRows);
}

void VHAlgorithmContent::evaluate_cascade(MaskBoard& masks, const LayerRules& rules, RouteOutcome& outcome) const {
    MaskLayer layer;
    play_cascade(
        outcome,
        [&](std::uint8_t index, bool& solved) -> const MaskLayer& {
            masks.detect(layer, index, rules);
            // Solved is set after each layer, which cascades_over_masks allows only where any
            // layer solves the board.
            solved = true;
            return layer;
        },
        [&](const MaskLayer&) { masks.collapse(layer); });
}

} // namespace qn
