#include "emulator/puzzle-game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <utility>

namespace qn::emulator {

int TurnResult::combos() const {
    return std::accumulate(layers.begin(), layers.end(), 0,
                           [](int sum, const std::vector<Combo>& layer) { return sum + static_cast<int>(layer.size()); });
}

PuzzleGame::PuzzleGame(const RuneGrid& board, std::vector<RuneType> kinds, std::uint64_t seed, GameTiming timing)
    : board_(board), kinds_(std::move(kinds)), random_(seed), timing_(timing) {
    if (kinds_.empty()) kinds_.push_back(RuneType::Heart);
    // A fall that never ends would leave the board moving for good.
    if (!(timing_.fall_rows_per_second > 0)) timing_.fall_rows_per_second = GameTiming{}.fall_rows_per_second;
}

PuzzleGame PuzzleGame::random(int cols, int rows, std::vector<RuneType> kinds, std::uint64_t seed,
                              GameTiming timing) {
    PuzzleGame game(RuneGrid(cols, rows), std::move(kinds), seed, timing);
    RuneGrid& board = game.board_;
    const auto repeats = [&board](Cell cell, int dc, int dr) {
        const Cell one{cell.col - dc, cell.row - dr};
        const Cell two{cell.col - 2 * dc, cell.row - 2 * dr};
        return board.contains(two) && board.at(one) == board.at(cell) && board.at(two) == board.at(cell);
    };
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
    RuneGrid shown(board_.cols(), board_.rows());
    for (int col = 0; col < board_.cols(); ++col) {
        for (int row = 0; row < board_.rows(); ++row) {
            const Cell cell{col, row};
            if (board_.at(cell) == RuneType::None) continue;
            const int at = static_cast<int>(std::floor(row - drops_[RuneGrid::index(cell)] + 0.5));
            if (at >= 0) shown.at({col, at}) = board_.at(cell);
        }
    }
    return shown;
}

std::optional<Cell> PuzzleGame::held() const {
    if (phase_ != Phase::holding) return std::nullopt;
    return held_;
}

bool PuzzleGame::press(Cell cell) {
    if (phase_ != Phase::rest || !board_.contains(cell)) return false;
    phase_ = Phase::holding;
    held_ = cell;
    moved_ = false;
    return true;
}

bool PuzzleGame::enter(Cell cell) {
    if (phase_ != Phase::holding || !board_.contains(cell) || cell == held_) return false;
    if (std::abs(cell.col - held_.col) > 1 || std::abs(cell.row - held_.row) > 1) return false;
    std::swap(board_.at(cell), board_.at(held_));
    held_ = cell;
    moved_ = true;
    return true;
}

void PuzzleGame::release() {
    if (phase_ != Phase::holding) return;
    if (!moved_) {
        phase_ = Phase::rest;
        return;
    }
    turn_ = {};
    resolve();
}

// Starts the next cascade layer, or ends the turn when nothing dissolves.
void PuzzleGame::resolve() {
    Dissolving dissolving = find_dissolving(board_);
    if (dissolving.combos.empty()) {
        turns_.push_back(std::move(turn_));
        phase_ = Phase::rest;
        return;
    }
    for (int col = 0; col < board_.cols(); ++col) {
        for (int row = 0; row < board_.rows(); ++row) {
            if (dissolving.cells.test(RuneGrid::index({col, row}))) board_.at({col, row}) = RuneType::None;
        }
    }
    turn_.layers.push_back(std::move(dissolving.combos));
    phase_ = Phase::dissolving;
    dissolve_left_ = timing_.dissolve_seconds;
}

// The runes left drop onto what is below them and new ones fill each
// column from above, every one starting its fall where it was.
void PuzzleGame::drop() {
    for (int col = 0; col < board_.cols(); ++col) {
        int landing = board_.rows() - 1;
        for (int row = board_.rows() - 1; row >= 0; --row) {
            const RuneType kind = board_.at({col, row});
            if (kind == RuneType::None) continue;
            board_.at({col, row}) = RuneType::None;
            board_.at({col, landing}) = kind;
            drops_[RuneGrid::index({col, landing})] = landing - row;
            --landing;
        }
        const int empty = landing + 1;
        for (int row = 0; row < empty; ++row) {
            board_.at({col, row}) = kinds_[random_() % kinds_.size()];
            drops_[RuneGrid::index({col, row})] = empty;
        }
    }
    phase_ = Phase::falling;
}

double PuzzleGame::highest_drop() const {
    return *std::max_element(drops_.begin(), drops_.end());
}

void PuzzleGame::advance(double seconds) {
    double left = std::max(seconds, 0.0);
    for (;;) {
        switch (phase_) {
        case Phase::rest:
        case Phase::holding: return;
        case Phase::dissolving:
            if (dissolve_left_ > left) {
                dissolve_left_ -= left;
                return;
            }
            left -= dissolve_left_;
            drop();
            break;
        case Phase::falling: {
            const double fall = left * timing_.fall_rows_per_second;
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
