#pragma once

#include "tests/support/big_endian.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qn::test {

// A binary object's marker with its count: in the marker below 15, else in
// an integer of `count_width` bytes after it.
inline std::string marker(int type, std::uint64_t count, unsigned count_width = 8) {
    if (count < 15) return std::string(1, static_cast<char>(type << 4 | static_cast<int>(count)));
    const int width_code = count_width == 1 ? 0 : count_width == 2 ? 1 : count_width == 4 ? 2 : count_width == 8 ? 3 : 4;
    const std::string wide = count_width > 8 ? big_endian(0, static_cast<int>(count_width) - 8) + big_endian(count, 8)
                                             : big_endian(count, static_cast<int>(count_width));
    return std::string(1, static_cast<char>(type << 4 | 0xF)) + static_cast<char>(0x10 | width_code) + wide;
}

// A binary property list of the objects given, as bytes: the offset table
// and trailer are made here, with the widths given.
struct BinaryList {
    std::vector<std::string> objects;
    std::uint64_t root = 0;
    unsigned reference_width = 1;
    unsigned offset_width = 4;

    std::string bytes() const {
        std::string out = "bplist00";
        std::string table;
        for (const std::string& object : objects) {
            table += big_endian(out.size(), static_cast<int>(offset_width));
            out += object;
        }
        const std::uint64_t table_at = out.size();
        return out + table + std::string(6, '\0') + static_cast<char>(offset_width) +
               static_cast<char>(reference_width) + big_endian(objects.size(), 8) + big_endian(root, 8) +
               big_endian(table_at, 8);
    }
};

} // namespace qn::test
