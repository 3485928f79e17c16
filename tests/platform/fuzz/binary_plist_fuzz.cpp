// libFuzzer target: the property-list reader on binary lists, as the
// preference file and a game's save may be, and the writer on what it read. The input is the objects of a
// list: the first byte picks the reference size (1 or 2 bytes), the second
// the root; the rest is cut into objects as their markers say, and the
// offset table and trailer are added, so that every input reaches the
// object graph rather than stopping at a malformed trailer.
#include "qn/platform/big_endian.h"
#include "qn/platform/property_list.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace plist = qn::platform::plist;

void put(std::string& out, std::uint64_t value, int width) {
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

// The length of the object at `at`, as its marker and count tell it.
std::size_t object_length(std::string_view area, std::size_t at, std::size_t ref_size) {
    const unsigned marker = static_cast<unsigned char>(area[at]);
    const unsigned type = marker >> 4;
    std::uint64_t count = marker & 0xF;
    std::size_t head = 1;
    if (type == 0x1) return 1 + (std::size_t{1} << std::min(count, std::uint64_t{4}));
    if (type == 0x2) return 1 + (std::size_t{1} << std::min(count, std::uint64_t{3}));
    if (type == 0x3) return 9;
    if (type == 0x8) return 2 + count;
    if (type < 0x4 || type == 0x7 || type == 0x9 || type == 0xB || type > 0xD) return 1;
    if (count == 0xF && at + 1 < area.size()) {
        // Counts of 1 to 16 bytes: the reader takes up to 8.
        const std::size_t width = std::size_t{1} << std::min(static_cast<unsigned char>(area[at + 1]) & 0x7, 4);
        // A count that runs past the input counts what is there.
        count = qn::platform::big_endian(area, at + 2, std::min(width, area.size() - std::min(area.size(), at + 2)));
        head += 1 + width;
    }
    const std::uint64_t unit = type == 0x6 ? 2 : type == 0xD ? 2 * ref_size : type >= 0xA ? ref_size : 1;
    return head + static_cast<std::size_t>(std::min<std::uint64_t>(count, area.size()) * unit);
}

std::string binary_list(std::string_view input) {
    const std::size_t ref_size = (static_cast<unsigned char>(input[0]) & 1) + 1;
    const std::string_view area = input.substr(2);
    std::string bytes = "bplist00";
    std::vector<std::size_t> offsets;
    for (std::size_t at = 0; at < area.size(); at += object_length(area, at, ref_size)) offsets.push_back(8 + at);
    bytes += area;
    const std::size_t table = bytes.size();
    for (const std::size_t offset : offsets) put(bytes, offset, 2);
    bytes += std::string(6, '\0');
    bytes += '\x02';
    bytes += static_cast<char>(ref_size);
    put(bytes, offsets.size(), 8);
    put(bytes, offsets.empty() ? 0 : static_cast<unsigned char>(input[1]) % offsets.size(), 8);
    put(bytes, table, 8);
    return bytes;
}

// What a value came to once read, as the reader's limits count it.
struct Size {
    std::uint64_t values = 0;
    std::uint64_t bytes = 0;
    int depth = 0;
};

void measure(const plist::Value& value, int depth, Size& size) {
    ++size.values;
    size.depth = std::max(size.depth, depth);
    if (const auto* dictionary = value.get_if<plist::Dictionary>()) {
        for (const auto& [key, item] : *dictionary) {
            ++size.values;
            size.bytes += key.size();
            measure(item, depth + 1, size);
        }
    } else if (const auto* array = value.get_if<plist::Array>()) {
        for (const plist::Value& item : *array) measure(item, depth + 1, size);
    } else if (const auto* text = value.get_if<std::string>()) {
        size.bytes += text->size();
    } else if (const auto* data = value.get_if<plist::Data>()) {
        size.bytes += data->size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::string bytes = binary_list(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto value = plist::parse(bytes);
    if (!value) return 0;
    // What the reader took stays within its limits, however the objects
    // refer to one another.
    Size read;
    measure(*value, 0, read);
    if (read.values > plist::kMaxValues || read.bytes > plist::kMaxValueBytes || read.depth > plist::kMaxDepth)
        __builtin_trap();
    // And it is written back, as it was: written, read and written again,
    // it comes out the same (compared as written: a NaN is equal to nothing).
    std::string error;
    const auto written = plist::to_bytes(*value, error);
    if (!written) __builtin_trap();
    const auto again = plist::parse(*written);
    if (!again || plist::to_bytes(*again, error) != written) __builtin_trap();
    return 0;
}
