#pragma once

#include <cstdint>
#include <string>

namespace qn::test {

// `value` in `width` bytes, most significant first.
inline std::string big_endian(std::uint64_t value, int width) {
    std::string out;
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
    return out;
}

} // namespace qn::test
