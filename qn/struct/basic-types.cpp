#include "qn/struct/basic-types.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace qn {

std::string RGB::msg() const {
    char text[1024]; // room for three doubles of any size
    std::snprintf(text, sizeof text, " (%05.2f, %05.2f, %05.2f)", r, g, b);
    return text;
}

bool Point::operator==(const Point& other) const {
    return std::fabs(x - other.x) < FLT_EPSILON && std::fabs(y - other.y) < FLT_EPSILON;
}

} // namespace qn
