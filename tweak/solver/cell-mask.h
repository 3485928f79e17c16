#pragma once

#include "tweak/model/grid.h"
#include "tweak/model/rune.h"

#include <bit>
#include <cstdint>

namespace qn {

// A set of cells of the 7 x 8 storage, one bit per cell at col * 8 + row:
// the order of the storage, so that a bit's index is the cell's offset in
// any [column][row] grid, and a column is one byte.
using CellMask = std::uint64_t;

constexpr int cell_index(int col, int row) { return col * kMaxRows + row; }
constexpr CellMask cell_bit(int col, int row) { return CellMask{1} << cell_index(col, row); }

// Rows [first, last) of columns [0, cols).
constexpr CellMask row_band(int cols, int first, int last) {
    if (cols <= 0 || first >= last) return 0;
    const CellMask column = ((1u << last) - 1) & ~((1u << first) - 1);
    return column * 0x0101010101010101ull & ((CellMask{1} << (cols * kMaxRows)) - 1);
}

// Cells in `mask`. Without a population-count instruction in the target,
// std::popcount is a library call: this is the same count inline.
constexpr int cell_count(CellMask mask) {
    mask -= (mask >> 1) & 0x5555555555555555ull;
    mask = (mask & 0x3333333333333333ull) + ((mask >> 2) & 0x3333333333333333ull);
    mask = (mask + (mask >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<int>((mask * 0x0101010101010101ull) >> 56);
}

// Bit 0 of each byte of `bytes` (each byte 0 or 1) gathered into one byte,
// byte i to bit i.
constexpr std::uint8_t gather_byte_bits(std::uint64_t bytes) {
    return static_cast<std::uint8_t>((bytes * 0x0102040810204080ull) >> 56);
}

// One byte field of every rune of a column, row r in byte r.
template <typename Field>
std::uint64_t column_bytes(const Rune (&column)[kMaxRows], Field Rune::*field) {
    std::uint64_t bytes = 0;
    for (int row = 0; row < kMaxRows; ++row) {
        bytes |= std::uint64_t{static_cast<std::uint8_t>(column[row].*field)} << (8 * row);
    }
    return bytes;
}

// The kinds of one column of runes, row r in byte r.
inline std::uint64_t column_kinds(const Rune (&column)[kMaxRows]) { return column_bytes(column, &Rune::type); }

// Per byte of `bytes`: 1 where the byte is `value`, else 0.
constexpr std::uint64_t bytes_equal(std::uint64_t bytes, std::uint8_t value) {
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
    const std::uint64_t differ = bytes ^ (value * 0x0101010101010101ull);
    // High bit of each byte: set where the byte is not zero, without carries between bytes.
    const std::uint64_t nonzero = ((differ & kLow7) + kLow7) | differ;
    return ~nonzero >> 7 & 0x0101010101010101ull;
}

// Calls `visit` with the index of every cell in `mask`, lowest first.
template <typename Visit>
void for_each_cell(CellMask mask, Visit visit) {
    for (; mask != 0; mask &= mask - 1) visit(std::countr_zero(mask));
}

} // namespace qn
