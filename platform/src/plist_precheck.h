#pragma once

#include <string_view>

namespace qn::platform::plist {

// Checks made before the bytes reach the parser, for what it cannot meet.

// Whether the dictionaries and arrays of property-list bytes (XML or
// binary) nest at most `limit` deep, measured without recursion. Bytes
// that are neither format pass: the parser refuses them.
bool nesting_within(std::string_view bytes, int limit);

// Whether no dictionary key of binary property-list bytes holds a NUL
// character. The parser reads such keys as C strings and aborts on them.
// Other bytes pass.
bool keys_without_nul(std::string_view bytes);

} // namespace qn::platform::plist
