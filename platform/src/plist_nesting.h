#pragma once

#include <string_view>

namespace qn::platform::plist {

// Whether the dictionaries and arrays of property-list bytes (XML or
// binary) nest at most `limit` deep, measured without recursion. Bytes
// that are neither format pass: the parser refuses them.
bool nesting_within(std::string_view bytes, int limit);

} // namespace qn::platform::plist
