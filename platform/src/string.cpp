/*
 * Converts between UTF-8 and the UTF-16 text a String holds, splitting code points above U+FFFF
 * into surrogate pairs and joining them back.
 */
#include "qn/platform/string.h"

#include "qn/platform/utf8.h"

namespace qn::platform {

std::optional<String> String::from_utf8(std::string_view utf8) {
    std::u16string text;
    // UTF-16 never needs more units than UTF-8 has bytes, so one reservation suffices.
    text.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        char32_t c;
        if (!utf8::decode_one(utf8, pos, c)) return std::nullopt;
        if (c < 0x10000) {
            text += static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            // U+1F600 gives 0xF600 after the subtraction: 0xD800 + 0x3D = 0xD83D, then 0xDC00 +
            // 0x200 = 0xDE00.
            text += static_cast<char16_t>(0xD800 + (c >> 10));
            text += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return String(std::move(text));
}

std::string String::utf8() const {
    std::string out;
    out.reserve(text_.size());
    for (std::size_t i = 0; i < text_.size(); ++i) {
        char32_t c = text_[i];
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        // Only a high surrogate followed directly by a low one is joined; the low one is consumed
        // by ++i.
        if (high && i + 1 < text_.size() && text_[i + 1] >= 0xDC00 && text_[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text_[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        }
        utf8::append(out, c);
    }
    return out;
}

} // namespace qn::platform
