#pragma once

#include "value_builder.h"

#include <optional>
#include <string>
#include <string_view>

namespace qn::platform::plist {

// Reads an XML property list: one value, in a <plist> element or alone,
// from the tokens of XmlTokenizer. Refuses an element it does not know, a
// value where none belongs, text that is no number, date or Base64 where
// one is due, a string that is not UTF-8 or holds NUL, and anything past
// `bounds`. Nothing, with the reason in `error`, when refused.
std::optional<Value> read_xml(std::string_view xml, const Bounds& bounds, std::string& error);

} // namespace qn::platform::plist
