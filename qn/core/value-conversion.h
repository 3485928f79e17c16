#pragma once

#include "qn/platform/property_list.h"

#include <cstdint>

namespace qn::core::conversion {

// Property-list values read as the device's number and string objects
// read themselves: booleans and numbers convert (numbers truncated toward
// zero, wider integers cut to their low bits), strings are read from their
// leading number ("12abc" is 12; a text is true when it starts with Y, y,
// T, t or a non-zero digit), anything else is false or 0.
bool to_bool(const platform::plist::Value& value);
std::int32_t to_int32(const platform::plist::Value& value);
std::uint32_t to_uint32(const platform::plist::Value& value);
double to_double(const platform::plist::Value& value);

} // namespace qn::core::conversion
