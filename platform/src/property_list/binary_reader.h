#pragma once

#include "value_builder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qn::platform::plist {

constexpr std::string_view kBinaryMagic = "bplist00";

// The last 32 bytes of a binary list: how wide offsets and references
// are, how many objects the offset table lists, the root's place in it and
// where the table starts.
struct Trailer {
    unsigned offset_width = 0;
    unsigned reference_width = 0;
    std::uint64_t objects = 0;
    std::uint64_t root = 0;
    std::uint64_t table = 0;
};

// The trailer of binary list bytes, each width 1 to 8, the table between
// the header and the trailer, the root one of its objects; nothing, with
// the reason in `why`, otherwise. No object is read.
std::optional<Trailer> read_trailer(std::string_view bytes, std::string& why);

// Reads a binary property list ("bplist00"): the trailer's widths, counts
// and offsets, then the objects the root reaches, each marker, count,
// offset and reference checked before it is used. Refuses what it does not
// know (sets, null, fill, integers wider than 64 bits, ...), a container
// that holds itself, and anything past `bounds`. Nothing, with the reason
// in `error`, when refused.
std::optional<Value> read_binary(std::string_view bytes, const Bounds& bounds, std::string& error);

} // namespace qn::platform::plist
