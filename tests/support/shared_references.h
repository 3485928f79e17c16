#pragma once

#include "tests/support/binary_plist.h"

#include <cstdint>
#include <string>

namespace qn::test {

// A binary property list whose root is an array of `fanout` references to
// one array of `fanout` references to one array ... `levels` arrays deep,
// around one ASCII string of `leaf_bytes` letters. Read whole it comes to
// fanout^levels strings, however small the file: 200 references over 8
// levels make 1.7 KB. Counts past 14 are written in `count_width` bytes.
inline std::string shared_references(int levels, std::uint64_t fanout, std::uint64_t leaf_bytes = 0,
                                     unsigned count_width = 8) {
    // Object 0 is the string, object i the array of references to i - 1,
    // object `levels` the root.
    BinaryList list;
    list.objects.push_back(marker(0x5, leaf_bytes, count_width) + std::string(leaf_bytes, 'a'));
    for (int level = 1; level <= levels; ++level)
        list.objects.push_back(marker(0xA, fanout, count_width) + std::string(fanout, static_cast<char>(level - 1)));
    list.root = static_cast<std::uint64_t>(levels);
    list.offset_width = 8;
    return list.bytes();
}

} // namespace qn::test
