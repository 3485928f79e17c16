#pragma once

#include <cstdint>
#include <string>

namespace qn {

// A colour on the recognition scale: one eighth of a byte value, so a
// channel runs from 0 to 31.875.
struct RGB {
    double r = 0;
    double g = 0;
    double b = 0;

    RGB() = default;
    RGB(double red, double green, double blue) : r(red), g(green), b(blue) {}
    RGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
        : r(red * 0.125), g(green * 0.125), b(blue * 0.125) {}

    bool operator==(const RGB&) const = default;
    // " (rr.rr, gg.gg, bb.bb)"
    std::string msg() const;
};

// A point of the screen; equal within the single-precision epsilon.
struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    Point(double px, double py) : x(px), y(py) {}

    bool operator==(const Point& other) const;
};

// A cell of the board grid.
struct IndexPath {
    std::uint64_t column = 0;
    std::uint64_t row = 0;

    IndexPath() = default;
    IndexPath(std::uint64_t c, std::uint64_t r) : column(c), row(r) {}

    bool operator==(const IndexPath&) const = default;
};

} // namespace qn
