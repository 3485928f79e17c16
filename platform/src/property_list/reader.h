#pragma once

#include "tally.h"

#include "qn/platform/property_list.h"

#include <optional>
#include <string>
#include <string_view>

namespace qn::platform::plist {

// What parse() does, within `bounds`: binary bytes ("bplist") go to the
// binary reader, any others to the XML reader.
std::optional<Value> read(std::string_view bytes, const Bounds& bounds, std::string& error);

// Why the readers would refuse `value` with `bounds` once written, counted
// without writing it; empty when they take it.
std::string bounds_problem(const Value& value, const Bounds& bounds);

} // namespace qn::platform::plist
