#pragma once

#include <string>
#include <string_view>

namespace qn::platform::utf8 {

// Decodes one UTF-8 sequence at `pos` and moves past it; false on any
// malformed or overlong sequence, past U+10FFFF, and on a surrogate unless
// `surrogates` (the generalised form that carries a lone UTF-16 surrogate).
bool decode_one(std::string_view text, std::size_t& pos, char32_t& out, bool surrogates = false);

// Appends `c` in UTF-8; a surrogate in the generalised form.
void append(std::string& out, char32_t c);

// Whether `text` is UTF-8 throughout.
bool valid(std::string_view text);

} // namespace qn::platform::utf8
