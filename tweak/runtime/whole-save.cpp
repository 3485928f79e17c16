#include "tweak/runtime/whole-save.h"

#include <cstddef>
#include <cstdint>

namespace qn {
namespace {

constexpr std::string_view kBinaryMark = "bplist";
constexpr std::size_t kBinaryHeader = 8;
constexpr std::size_t kBinaryTrailer = 32;
constexpr std::string_view kXmlEnd = "</plist>";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSpace = " \t\r\n";

std::uint64_t big_endian(std::string_view bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The trailer, the last 32 bytes, gives the widths of offsets and
// references, the number of objects, the top one and where the offset
// table starts: the table must lie between the header and the trailer.
bool binary_ends_whole(std::string_view save) {
    if (save.size() < kBinaryHeader + kBinaryTrailer + 2) return false;
    const std::size_t trailer = save.size() - kBinaryTrailer;
    const std::uint64_t offset_width = big_endian(save, trailer + 6, 1);
    const std::uint64_t reference_width = big_endian(save, trailer + 7, 1);
    const std::uint64_t objects = big_endian(save, trailer + 8, 8);
    const std::uint64_t top = big_endian(save, trailer + 16, 8);
    const std::uint64_t table = big_endian(save, trailer + 24, 8);
    return offset_width >= 1 && offset_width <= 8 && reference_width >= 1 && reference_width <= 8 && objects >= 1 &&
           top < objects && table > kBinaryHeader && table < trailer && objects <= (trailer - table) / offset_width;
}

} // namespace

std::string why_not_whole(std::string_view save, bool property_list) {
    if (save.empty()) return "is empty";
    if (!property_list) return {};
    if (save.starts_with(kBinaryMark)) {
        return binary_ends_whole(save) ? std::string() : "is torn: its binary trailer is missing or does not fit it";
    }
    std::string_view text = save;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos || text[first] != '<') return "is no property list";
    text.remove_suffix(text.size() - 1 - text.find_last_not_of(kSpace));
    return text.ends_with(kXmlEnd) ? std::string() : "is torn: it ends before " + std::string(kXmlEnd);
}

} // namespace qn
