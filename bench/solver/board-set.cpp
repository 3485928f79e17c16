/*
 * Generates seeded random 6-by-5 boards as 30-letter strings in row-major order, each letter one
 * of six colours.
 */
#include "bench/solver/board-set.h"

#include <random>

namespace qn::bench {

std::vector<std::string> random_boards(std::uint32_t seed, int count, bool at_rest) {
    constexpr int kCols = 6;
    constexpr int kRows = 5;
    constexpr char kColours[] = "HBRGLD";
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> colour(0, 5);
    std::vector<std::string> boards;
    for (int n = 0; n < count; ++n) {
        std::string cells(kCols * kRows, ' ');
        for (int i = 0; i < kCols * kRows; ++i) {
            const int col = i % kCols;
            const int row = i / kCols;
            char letter;
            // When at_rest is set, a letter is redrawn while it would complete three in a row with
            // the two cells to its left or the two above; at most two of the six letters are ever
            // excluded, so a draw eventually succeeds.
            do {
                letter = kColours[colour(random)];
            } while (at_rest && ((col >= 2 && cells[i - 1] == letter && cells[i - 2] == letter) ||
                     (row >= 2 && cells[i - kCols] == letter && cells[i - 2 * kCols] == letter)));
            cells[i] = letter;
        }
        boards.push_back(cells);
    }
    return boards;
}

} // namespace qn::bench
