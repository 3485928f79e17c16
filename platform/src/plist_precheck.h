#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qn::platform::plist {

// Checks made before the bytes reach the parser, for what it cannot meet.

// The most a property list may come to once read. The parser reads a value
// of a binary list once for every place that refers to it, so values and
// bytes count at every such place.
struct Bounds {
    int depth = 0;            // dictionaries and arrays in one another
    std::uint64_t values = 0; // every value, dictionary keys among them
    std::uint64_t bytes = 0;  // of strings, keys and data
};

// Why the parser could not meet property-list bytes (XML or binary): they
// would come to more than `bounds` once read, measured without recursion
// and without expanding anything (a binary list that refers back into
// itself counts as endless), or a binary list's dictionary key holds a NUL
// character, on which the parser aborts. Empty when it can, and for bytes
// that are neither format: the parser refuses those.
std::string shape_problem(std::string_view bytes, const Bounds& bounds);

} // namespace qn::platform::plist
