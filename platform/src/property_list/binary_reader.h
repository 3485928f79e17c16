#pragma once

#include "value_builder.h"

#include <optional>
#include <string>
#include <string_view>

namespace qn::platform::plist {

constexpr std::string_view kBinaryMagic = "bplist00";

// Reads a binary property list ("bplist00"): the trailer's widths, counts
// and offsets, then the objects the root reaches, each marker, count,
// offset and reference checked before it is used. Refuses what it does not
// know (sets, null, fill, integers wider than 64 bits, ...), a container
// that holds itself, and anything past `bounds`. Nothing, with the reason
// in `error`, when refused.
std::optional<Value> read_binary(std::string_view bytes, const Bounds& bounds, std::string& error);

} // namespace qn::platform::plist
