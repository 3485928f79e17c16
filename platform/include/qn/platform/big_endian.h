#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qn::platform {

// The number in the `width` bytes (at most 8) of `bytes` from `at`, most
// significant first, as binary file formats write their numbers; the
// caller has checked that they lie inside `bytes`.
constexpr std::uint64_t big_endian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace qn::platform
