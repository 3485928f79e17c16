#pragma once

#include "qn/platform/property_list.h"

#include <optional>
#include <string>
#include <string_view>

namespace qn::platform::plist::base64 {

// Base64 (RFC 4648) of `bytes`, in lines of `line` characters each ended
// by "\n" and begun by `indent`.
void encode(const Data& bytes, std::size_t line, std::string_view indent, std::string& out);

// The bytes of Base64 text, white space anywhere; nothing for any other
// character, "=" anywhere but at the end, or a group cut short.
std::optional<Data> decode(std::string_view text);

} // namespace qn::platform::plist::base64
