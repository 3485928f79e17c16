#pragma once

#include "qn/platform/property_list.h"

#include <optional>
#include <string>
#include <string_view>

namespace qn::platform::plist::calendar {

// The date of XML's "YYYY-MM-DDTHH:MM:SSZ" (UTC, the proleptic Gregorian
// calendar); nothing for any other text or a day that does not exist.
std::optional<Value> date_of(std::string_view text);

// That text for a date; nothing for one XML cannot write: not a whole
// second, or outside the years 0000 to 9999.
std::optional<std::string> text_of(const Date& date);

} // namespace qn::platform::plist::calendar
