#pragma once

#include <cstddef>
#include <cstdint>

namespace qn {

// Storage limits of every board grid.
inline constexpr int kMaxCols = 7;
inline constexpr int kMaxRows = 8;

// A fixed 7 x 8 grid stored column by column, indexed [column][row].
template <typename T>
struct Grid {
    struct Column {
        T row_data[kMaxRows] = {};

        T& operator[](std::size_t row) { return row_data[row]; }
        const T& operator[](std::size_t row) const { return row_data[row]; }
        bool operator==(const Column&) const = default;
    };

    Column column_data[kMaxCols] = {};

    Column& operator[](std::size_t col) { return column_data[col]; }
    const Column& operator[](std::size_t col) const { return column_data[col]; }
    bool operator==(const Grid&) const = default;
};

// Counts of the part of a grid in use.
struct AbstractOverlay {
    std::uint8_t cols = 0;
    std::uint8_t rows = 0;
};

} // namespace qn
