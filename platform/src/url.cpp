/*
 * Checks whether text looks like a URL. The text must have a scheme before its first colon, and
 * every character, the scheme included, must come from the allowed URL set or belong to a percent
 * escape. Each ctype call gets its byte cast to unsigned char, so bytes above 0x7F never reach it
 * as negative values.
 */
#include "qn/platform/url.h"

#include <cctype>
#include <string_view>

namespace qn::platform {
namespace {

bool is_hex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool is_url_character(char c) {
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=";
    return std::isalnum(static_cast<unsigned char>(c)) || allowed.find(c) != std::string_view::npos;
}

bool is_scheme(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
    for (const char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

} // namespace

bool is_url(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !is_scheme(text.substr(0, colon))) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            // A '%' must have two hex digits after it, and the skip of 2 keeps those digits from
            // being checked again. For "a:%4", at i = 2 the size is 4, so i + 2 >= 4 and the text
            // is rejected.
            if (i + 2 >= text.size() || !is_hex(text[i + 1]) || !is_hex(text[i + 2])) return false;
            i += 2;
        } else if (!is_url_character(text[i])) {
            return false;
        }
    }
    return true;
}

} // namespace qn::platform
