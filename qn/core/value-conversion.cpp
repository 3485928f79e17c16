#include "qn/core/value-conversion.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace qn::core::conversion {
namespace {

namespace plist = platform::plist;

const char* skip_space(const std::string& text) {
    const char* at = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*at))) ++at;
    return at;
}

// The leading integer of a text, held at the 64-bit limits.
std::int64_t leading_integer(const std::string& text) {
    return std::strtoll(skip_space(text), nullptr, 10);
}

// Truncated toward zero and held inside the 64-bit range; NaN is 0.
std::int64_t truncated(double number) {
    if (std::isnan(number)) return 0;
    constexpr double limit = 9.2233720368547748e18; // 2^63
    if (number >= limit) return std::numeric_limits<std::int64_t>::max();
    if (number <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

// The value as a 64-bit integer, the way the numeric readers see it.
std::int64_t integer_of(const plist::Value& value) {
    if (const auto* flag = value.get_if<bool>()) return *flag ? 1 : 0;
    if (const auto* integer = value.get_if<std::int64_t>()) return *integer;
    // Past the signed range: its low 64 bits, as a 64-bit number reads it.
    if (const auto* large = value.get_if<std::uint64_t>()) return static_cast<std::int64_t>(*large);
    if (const auto* real = value.get_if<double>()) return truncated(*real);
    if (const auto* text = value.get_if<std::string>()) return leading_integer(*text);
    return 0;
}

} // namespace

bool to_bool(const plist::Value& value) {
    if (const auto* text = value.get_if<std::string>()) {
        const char* at = skip_space(*text);
        if (*at && std::string_view("YyTt").find(*at) != std::string_view::npos) return true;
        if (*at == '+' || *at == '-') ++at;
        while (*at == '0') ++at;
        return *at >= '1' && *at <= '9';
    }
    if (const auto* real = value.get_if<double>()) return *real != 0;
    return integer_of(value) != 0;
}

std::int32_t to_int32(const plist::Value& value) {
    if (const auto* text = value.get_if<std::string>()) {
        // Texts saturate rather than wrap.
        const std::int64_t number = leading_integer(*text);
        if (number > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
        if (number < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(number);
    }
    return static_cast<std::int32_t>(integer_of(value));
}

std::uint32_t to_uint32(const plist::Value& value) {
    return static_cast<std::uint32_t>(integer_of(value));
}

double to_double(const plist::Value& value) {
    if (const auto* real = value.get_if<double>()) return *real;
    if (const auto* text = value.get_if<std::string>()) return std::strtod(skip_space(*text), nullptr);
    return static_cast<double>(integer_of(value));
}

} // namespace qn::core::conversion
