#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qn::test {

// A binary property list whose root is an array of `fanout` references to
// one array of `fanout` references to one array ... `levels` arrays deep,
// around one ASCII string of `leaf_bytes` letters. Read whole it comes to
// fanout^levels strings, however small the file: 200 references over 8
// levels make 1.7 KB.
inline std::string shared_references(int levels, std::uint64_t fanout, std::uint64_t leaf_bytes = 0) {
    const auto put = [](std::string& out, std::uint64_t value, int width) {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
    };
    // A marker with its count, the count in an integer of eight bytes after
    // it when it does not fit the marker.
    const auto marker = [&](std::string& out, int type, std::uint64_t count) {
        if (count < 15) {
            out += static_cast<char>(type << 4 | static_cast<int>(count));
            return;
        }
        out += static_cast<char>(type << 4 | 0xF);
        out += '\x13';
        put(out, count, 8);
    };
    // Object 0 is the string, object i the array of references to i - 1,
    // object `levels` the root.
    std::string bytes = "bplist00";
    std::vector<std::uint64_t> offsets{bytes.size()};
    marker(bytes, 0x5, leaf_bytes);
    bytes += std::string(leaf_bytes, 'a');
    for (int level = 1; level <= levels; ++level) {
        offsets.push_back(bytes.size());
        marker(bytes, 0xA, fanout);
        bytes += std::string(fanout, static_cast<char>(level - 1));
    }
    const std::uint64_t table = bytes.size();
    for (const std::uint64_t offset : offsets) put(bytes, offset, 8);
    bytes += std::string(6, '\0') + "\x08\x01";
    put(bytes, offsets.size(), 8);
    put(bytes, offsets.size() - 1, 8);
    put(bytes, table, 8);
    return bytes;
}

} // namespace qn::test
