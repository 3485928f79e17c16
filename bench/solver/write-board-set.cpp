// Prints the benchmark's board set, one board per line, as kept in
// bench/solver/boards-100.txt for qn-plan -f.
#include "bench/solver/board-set.h"

#include <iostream>

int main() {
    std::cout << "# 100 random 6x5 boards of six colours at rest, seed " << qn::bench::kBoardSetSeed << "\n";
    for (const std::string& board : qn::bench::random_boards(qn::bench::kBoardSetSeed, 100)) std::cout << board << "\n";
}
