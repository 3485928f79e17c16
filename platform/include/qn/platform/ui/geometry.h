#pragma once

#include "qn/platform/graphics.h"

namespace qn::platform::ui {

// Geometry of the interface toolkit, in points with the origin at the top
// left. Sizes and rectangles are the drawing layer's own.
using graphics::Colour;
using graphics::Rect;
using graphics::Size;

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

// An affine transform: x' = a x + c y + tx, y' = b x + d y + ty. Views use
// it about their centre for scaling and moving what they draw.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Transform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    bool is_identity() const { return *this == Transform{}; }
    // This transform followed by `then`.
    Transform concat(const Transform& then) const;
    // Nothing sensible for a transform that squashes to a line: identity.
    Transform inverted() const;
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool operator==(const Transform&) const = default;
};

// Half-open on the far edges, as hit testing counts them.
bool contains(const Rect& rect, Point point);
Point centre_of(const Rect& rect);
Rect inset(const Rect& rect, double dx, double dy);
bool intersects(const Rect& a, const Rect& b);
// The smallest rectangle around `rect` once transformed.
Rect bounding_box(const Rect& rect, const Transform& transform);

} // namespace qn::platform::ui
