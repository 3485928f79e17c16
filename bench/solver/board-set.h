#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qn::bench {

// The seed of the benchmark set in bench/solver/boards-100.txt.
inline constexpr std::uint32_t kBoardSetSeed = 20261213;

// `count` random 6x5 boards of the six colours in their one-line form, all
// cells movable; `at_rest`: no three in a row to begin with, else any
// board, which may already hold matches.
std::vector<std::string> random_boards(std::uint32_t seed, int count, bool at_rest = true);

} // namespace qn::bench
