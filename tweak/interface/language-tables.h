#pragma once

#include "tweak/interface/text-keys.h"

#include <array>
#include <string_view>

namespace qn::language {

struct Text {
    std::string_view key;
    std::string_view text;
};

// One text per key, in key order.
using Table = std::array<Text, kTextKeys.size()>;

extern const Table english;
extern const Table traditional_chinese;
extern const Table simplified_chinese;
extern const Table japanese;

} // namespace qn::language
