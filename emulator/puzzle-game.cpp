/*
 * Plays the puzzle as a phase machine. press moves phase_ from rest to holding. release either
 * returns to rest or calls resolve or dissolve, which moves to dissolving. advance spends time
 * going from dissolving to drop, then falling, then resolve, which either dissolves again as a new
 * cascade layer or calls end_turn to rest. turn_ collects one combo list per layer and is appended
 * to turns_ only at end_turn. drops_ holds each cell's remaining travel, which visible() reads.
 * Every random draw comes from random_, so the seed fixes the whole game.
 */
#include "emulator/puzzle-game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>

namespace qn::emulator {
namespace {

// The rows of a special board above the normal board.
constexpr int kExtraRows = 3;

bool special_board(Stage stage) {
    return stage != Stage::board && stage != Stage::dialog;
}

bool can_dissolve(RuneType kind) {
    return kind >= RuneType::Heart;
}

// The board as the rules of matching see it: a frozen rune has no kind of its own.
RuneGrid matching_view(const RuneGrid& board) {
    RuneGrid view = board;
    for (int col = 0; col < board.cols(); ++col)
        for (int row = 0; row < board.rows(); ++row)
            if (board.mark({col, row}).frozen()) view.at({col, row}) = RuneType::Frozen;
    return view;
}

bool neighbours(Cell a, Cell b) {
    // Eight-neighbour test: diagonals count, the cell itself does not.
    return !(a == b) && std::abs(a.col - b.col) <= 1 && std::abs(a.row - b.row) <= 1;
}

} // namespace

int TurnResult::combos() const {
    return std::accumulate(layers.begin(), layers.end(), 0,
                           [](int sum, const std::vector<Combo>& layer) { return sum + static_cast<int>(layer.size()); });
}

PuzzleGame::PuzzleGame(const RuneGrid& board, std::vector<RuneType> kinds, std::uint64_t seed, GameTiming timing,
                       GameRules rules)
    : board_(board), kinds_(std::move(kinds)), random_(seed), timing_(timing), rules_(rules) {
    // Ensures the kinds_.size() modulo draws never divide by zero.
    if (kinds_.empty()) kinds_.push_back(RuneType::Heart);
    // A fall that never ends would leave the board moving for good.
    if (!(timing_.fall_rows_per_second > 0)) timing_.fall_rows_per_second = GameTiming{}.fall_rows_per_second;
}

PuzzleGame PuzzleGame::random(int cols, int rows, std::vector<RuneType> kinds, std::uint64_t seed,
                              GameTiming timing, GameRules rules) {
    PuzzleGame game(RuneGrid(cols, rows), std::move(kinds), seed, timing, rules);
    RuneGrid& board = game.board_;
    // True when the two earlier cells along (dc, dr) already hold this kind. Only left and up are
    // checked because cells are filled row by row, left to right.
    const auto repeats = [&board](Cell cell, int dc, int dr) {
        const Cell one{cell.col - dc, cell.row - dr};
        const Cell two{cell.col - 2 * dc, cell.row - 2 * dr};
        return board.contains(two) && board.at(one) == board.at(cell) && board.at(two) == board.at(cell);
    };
    // With three or more kinds, each cell forbids at most two of them (one from the row, one from
    // the column), so the redraw always ends. With fewer kinds it could loop forever, so the rule
    // is dropped.
    const bool can_avoid_runs = game.kinds_.size() >= 3;
    for (int row = 0; row < board.rows(); ++row) {
        for (int col = 0; col < board.cols(); ++col) {
            const Cell cell{col, row};
            do {
                board.at(cell) = game.kinds_[game.random_() % game.kinds_.size()];
            } while (can_avoid_runs && (repeats(cell, 1, 0) || repeats(cell, 0, 1)));
        }
    }
    return game;
}

RuneGrid PuzzleGame::visible() const {
    // A rune on its way is behind its cell: above it on a board closing
    // downwards, below it on one closing upwards.
    const double behind = rules_.closing == Closing::upwards ? 1 : -1;
    RuneGrid shown(board_.cols(), board_.rows());
    for (int col = 0; col < board_.cols(); ++col) {
        for (int row = 0; row < board_.rows(); ++row) {
            const Cell cell{col, row};
            if (board_.at(cell) == RuneType::None) continue;
            // Rounds to the nearest row. Closing downwards, a rune bound for row 5 with 2.3 rows
            // left shows at floor(5 - 2.3 + 0.5) = 3.
            const int at = static_cast<int>(std::floor(row + behind * drops_[RuneGrid::index(cell)] + 0.5));
            // New runes still beyond the board's edge are not shown.
            if (at < 0 || at >= board_.rows()) continue;
            shown.at({col, at}) = board_.at(cell);
            shown.mark({col, at}) = board_.mark(cell);
        }
    }
    return shown;
}

GameView PuzzleGame::view() const {
    return {visible(), rules_.stage == Stage::dialog, rules_.frame};
}

std::optional<Cell> PuzzleGame::held() const {
    if (phase_ != Phase::holding) return std::nullopt;
    return held_;
}

bool PuzzleGame::press(Cell cell, std::uint64_t touch) {
    if (phase_ != Phase::rest || !board_.contains(cell)) return false;
    // Over a dialog any cell counts as a tap, fixed or not.
    if (rules_.stage != Stage::dialog && board_.mark(cell).fixed()) return false;
    for (int col = 0; col < board_.cols(); ++col)
        for (int row = 0; row < board_.rows(); ++row) board_.mark({col, row}).hidden = false;
    phase_ = Phase::holding;
    held_ = cell;
    touch_ = touch;
    moved_ = false;
    // The pressed cell heads the link; link() compares every later cell with its kind.
    linked_.assign(1, cell);
    return true;
}

bool PuzzleGame::enter(Cell cell) {
    if (phase_ != Phase::holding || !board_.contains(cell) || !neighbours(cell, held_)) return false;
    // Counted before the stage check, so a push into a fixed cell counts on every stage.
    if (board_.mark(cell).fixed()) {
        ++refused_moves_;
        return false;
    }
    switch (rules_.stage) {
    case Stage::dialog:
    case Stage::transposition: return false;
    case Stage::connection: return link(cell);
    case Stage::destruction:
        // Destruction allows one swap: once the rune has moved, every further cell is refused.
        if (moved_) return false;
        break;
    case Stage::board:
    case Stage::boundary: break;
    }
    board_.swap(cell, held_);
    // Weathering happens once per drag, at its first swap, and spares both cells of that swap.
    if (!moved_) weather(held_, cell);
    held_ = cell;
    moved_ = true;
    return true;
}

// The finger moves on through runes of the first one's kind, each once.
bool PuzzleGame::link(Cell cell) {
    if (board_.at(cell) != board_.at(linked_.front()) || board_.mark(cell).frozen()) return false;
    if (std::find(linked_.begin(), linked_.end(), cell) != linked_.end()) return false;
    linked_.push_back(cell);
    held_ = cell;
    moved_ = true;
    return true;
}

// Plain runes away from the finger weather where they are.
void PuzzleGame::weather(Cell held, Cell entered) {
    std::vector<Cell> plain;
    for (int col = 0; col < board_.cols(); ++col) {
        for (int row = 0; row < board_.rows(); ++row) {
            const Cell cell{col, row};
            // Only runes whose mark equals a default RuneMark are plain, so a rune already marked
            // is never picked.
            if (!(cell == held) && !(cell == entered) && board_.mark(cell) == RuneMark{}) plain.push_back(cell);
        }
    }
    // Draws without replacement: rules_.weathering cells, or fewer once the plain ones run out.
    for (int n = 0; n < rules_.weathering && !plain.empty(); ++n) {
        const auto pick = plain.begin() + static_cast<long>(random_() % plain.size());
        board_.mark(*pick).state = LookFamily::rust;
        plain.erase(pick);
    }
}

void PuzzleGame::release() {
    if (phase_ != Phase::holding) return;
    // Keyed by the pressing touch's number, so a turn can later be matched to the touch that made
    // it.
    turn_ = {.layers = {}, .touch = touch_};
    switch (rules_.stage) {
    case Stage::dialog:
        // Closing a dialog records no turn, because end_turn is never reached.
        rules_.stage = Stage::board;
        phase_ = Phase::rest;
        return;
    case Stage::transposition:
        // A tap with no swap dissolves the tapped rune's group if it holds at least two runes.
        // Anything less falls through to rest without a turn.
        if (const RuneType kind = board_.at(held_); !moved_ && can_dissolve(kind)) {
            const CellMask region = region_of(matching_view(board_), held_);
            if (region.count() >= 2) {
                dissolve(region, {{kind, static_cast<int>(region.count())}});
                return;
            }
        }
        break;
    case Stage::connection:
        // Three or more linked runes dissolve as one combo whose count is the link length; a
        // shorter link dissolves nothing.
        if (linked_.size() >= 3 && can_dissolve(board_.at(held_))) {
            CellMask cells;
            for (const Cell cell : linked_) cells.set(RuneGrid::index(cell));
            dissolve(cells, {{board_.at(held_), static_cast<int>(linked_.size())}});
            return;
        }
        break;
    default:
        // Without a swap, the board simply returns to rest and no turn is recorded.
        if (moved_) {
            resolve();
            return;
        }
        break;
    }
    phase_ = Phase::rest;
}

// Starts the next cascade layer, or ends the turn when nothing dissolves.
void PuzzleGame::resolve() {
    Dissolving dissolving = find_dissolving(matching_view(board_));
    // The first call after a move that makes no run ends the turn with zero layers.
    if (dissolving.combos.empty()) {
        end_turn();
        return;
    }
    dissolve(dissolving.cells, std::move(dissolving.combos));
}

// Every dissolving rune thaws the frozen runes beside it by one level.
void PuzzleGame::dissolve(const CellMask& cells, std::vector<Combo> combos) {
    for (int col = 0; col < board_.cols(); ++col) {
        for (int row = 0; row < board_.rows(); ++row) {
            RuneMark& mark = board_.mark({col, row});
            if (!mark.frozen()) continue;
            const bool beside = std::ranges::any_of(
                std::initializer_list<Cell>{{col - 1, row}, {col + 1, row}, {col, row - 1}, {col, row + 1}},
                [&](Cell next) { return board_.contains(next) && cells.test(RuneGrid::index(next)); });
            // Steps the mark back one LookFamily value, once per dissolve, however many dissolving
            // runes touch it.
            if (beside) mark.state = static_cast<LookFamily>(static_cast<int>(mark.state) - 1);
        }
    }
    for (int col = 0; col < board_.cols(); ++col) {
        for (int row = 0; row < board_.rows(); ++row) {
            if (!cells.test(RuneGrid::index({col, row}))) continue;
            board_.at({col, row}) = RuneType::None;
            board_.mark({col, row}) = {};
        }
    }
    // One entry per dissolve, so the cascade's layers accumulate in order.
    turn_.layers.push_back(std::move(combos));
    phase_ = Phase::dissolving;
    // The timer restarts for every layer; advance counts it down.
    dissolve_left_ = timing_.dissolve_seconds;
}

// A special board gives way to the normal board under it.
void PuzzleGame::end_turn() {
    turns_.push_back(std::move(turn_));
    phase_ = Phase::rest;
    if (special_board(rules_.stage)) {
        rules_.stage = Stage::board;
        if (board_.rows() > kExtraRows) board_ = board_.bottom_rows(kExtraRows);
    }
}

// The runes left close up towards the side the board closes to, and new
// ones fill each column from the other side, every one starting its way
// where it was.
void PuzzleGame::drop() {
    const int rows = board_.rows();
    // The rows from the side the runes close towards.
    const auto nth = [&](int i) { return rules_.closing == Closing::upwards ? i : rows - 1 - i; };
    for (int col = 0; col < board_.cols(); ++col) {
        int closed = 0;
        for (int i = 0; i < rows; ++i) {
            const Cell from{col, nth(i)};
            if (board_.at(from) == RuneType::None) continue;
            const Cell to{col, nth(closed)};
            board_.move(from, to);
            // For example, closing downwards on 6 rows, the rune at i = 3 (row 2) landing at
            // closed = 1 (row 4) has 2 rows left to travel.
            drops_[RuneGrid::index(to)] = i - closed;
            ++closed;
        }
        // Every new rune starts empty rows back, as if stacked beyond the edge. With 6 rows and 4
        // runes kept, new runes at rows 0 and 1 show at rows -2 and -1, so they stay hidden at
        // first.
        const int empty = rows - closed;
        for (int row = 0; row < rows; ++row) {
            if (board_.at({col, row}) != RuneType::None) continue;
            board_.at({col, row}) = kinds_[random_() % kinds_.size()];
            drops_[RuneGrid::index({col, row})] = empty;
        }
    }
    phase_ = Phase::falling;
}

double PuzzleGame::highest_drop() const {
    // All runes move at one speed, so the fall ends when this largest distance reaches zero.
    return *std::max_element(drops_.begin(), drops_.end());
}

void PuzzleGame::advance(double seconds) {
    double left = std::max(seconds, 0.0);
    for (;;) {
        switch (phase_) {
        case Phase::rest:
        case Phase::holding: return;
        case Phase::dissolving:
            // Still dissolving: the whole slice is spent waiting.
            if (dissolve_left_ > left) {
                dissolve_left_ -= left;
                return;
            }
            // Leftover time carries into the drop and fall, so one long advance gives the same
            // result as many short ones.
            left -= dissolve_left_;
            drop();
            break;
        case Phase::falling: {
            const double fall = left * timing_.fall_rows_per_second;
            // Every rune moves the same fall, clamped at zero. When every rune lands within this
            // slice, only the time the farthest one needs is spent. At 12 rows per second with 3
            // rows left, that is 0.25 s, so advance(0.3) carries 0.05 s into resolve.
            if (highest_drop() > fall) {
                for (double& rows : drops_) rows = std::max(rows - fall, 0.0);
                return;
            }
            left -= highest_drop() / timing_.fall_rows_per_second;
            drops_.fill(0.0);
            resolve();
            break;
        }
        }
    }
}

} // namespace qn::emulator
