/*
 * Decodes and encodes UTF-8 one code point at a time, and valid() walks a whole string with
 * decode_one. A failed decode leaves pos on the offending lead byte, because pos moves only after
 * every check passes.
 */
#include "qn/platform/utf8.h"

#include <cstdint>

namespace qn::platform::utf8 {

// Precondition: pos < text.size(), since the lead byte is read without a bounds check. The lead
// byte's high bits give the number of continuation bytes and the smallest value that length may
// encode.
bool decode_one(std::string_view text, std::size_t& pos, char32_t& out, bool surrogates) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    std::size_t extra;
    char32_t minimum;
    if (lead < 0x80) {
        out = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, minimum = 0x80, out = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, minimum = 0x800, out = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, minimum = 0x10000, out = lead & 0x07;
    } else {
        return false;
    }
    // The lead byte needs `extra` bytes after it. A lone "\xC3" has size 1 and pos 0, so 1 >= 1
    // fails instead of reading past the end.
    if (extra >= text.size() - pos) return false;
    for (std::size_t i = 1; i <= extra; ++i) {
        const std::uint8_t next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return false;
        out = (out << 6) | (next & 0x3F);
    }
    // Rejects overlong forms and values beyond Unicode. For example, 0xC0 0x80 decodes to 0, which
    // is below the two-byte minimum of 0x80.
    if (out < minimum || out > 0x10FFFF) return false;
    if (!surrogates && out >= 0xD800 && out <= 0xDFFF) return false;
    pos += extra + 1;
    return true;
}

// Writes 1 to 4 bytes chosen by range, with no check of c. For example, U+00E9 gives 0xC0 | 3 =
// 0xC3, then 0x80 | 0x29 = 0xA9.
void append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool valid(std::string_view text) {
    char32_t c;
    for (std::size_t pos = 0; pos < text.size();)
        if (!decode_one(text, pos, c)) return false;
    return true;
}

} // namespace qn::platform::utf8
