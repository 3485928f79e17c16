/*
 * Affine transforms and rectangle tests for view geometry. concat composes so that this transform
 * acts first and then the argument, as the tx and ty terms show. The rect helpers treat edges as
 * half-open.
 */
#include "qn/platform/ui/geometry.h"

#include <algorithm>
#include <cmath>

namespace qn::platform::ui {

Transform Transform::concat(const Transform& then) const {
    return {a * then.a + b * then.c,        a * then.b + b * then.d,        c * then.a + d * then.c,
            c * then.b + d * then.d,        tx * then.a + ty * then.c + then.tx, tx * then.b + ty * then.d + then.ty};
}

Transform Transform::inverted() const {
    const double det = a * d - b * c;
    // A near-singular transform has no usable inverse and returns a default-constructed Transform
    // instead.
    if (std::abs(det) < 1e-12) return {};
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

bool contains(const Rect& rect, Point point) {
    // Half-open: the left and top edges are inside, the right and bottom are not, so a 10-wide
    // rect at x 0 contains 0 but not 10.
    return point.x >= rect.x && point.y >= rect.y && point.x < rect.x + rect.width && point.y < rect.y + rect.height;
}

Point centre_of(const Rect& rect) {
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

Rect inset(const Rect& rect, double dx, double dy) {
    // Positive dx and dy shrink the rect on both sides; an inset larger than half the size gives a
    // negative width or height.
    return {rect.x + dx, rect.y + dy, rect.width - 2 * dx, rect.height - 2 * dy};
}

bool intersects(const Rect& a, const Rect& b) {
    // Rects that only touch along an edge do not intersect.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Rect bounding_box(const Rect& rect, const Transform& transform) {
    const Point corners[] = {transform.apply({rect.x, rect.y}), transform.apply({rect.x + rect.width, rect.y}),
                             transform.apply({rect.x, rect.y + rect.height}),
                             transform.apply({rect.x + rect.width, rect.y + rect.height})};
    // All four corners are transformed because under rotation or a flip any of them can become the
    // extreme.
    double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const Point& corner : corners) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    return {left, top, right - left, bottom - top};
}

} // namespace qn::platform::ui
