#include "tweak/runtime/whole-save.h"

#include "qn/platform/property_list.h"

namespace qn {
namespace {

constexpr std::string_view kBinaryMark = "bplist";
constexpr std::string_view kXmlEnd = "</plist>";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kSpace = " \t\r\n";

} // namespace

std::string why_not_whole(std::string_view save, bool property_list) {
    if (save.empty()) return "is empty";
    if (!property_list) return {};
    if (save.starts_with(kBinaryMark)) {
        // The trailer, the last 32 bytes, must fit the file: a torn write
        // leaves none, or one that points past what is there.
        return platform::plist::binary_trailer_problem(save).empty()
                   ? std::string()
                   : "is torn: its binary trailer is missing or does not fit it";
    }
    std::string_view text = save;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos || text[first] != '<') return "is no property list";
    text.remove_suffix(text.size() - 1 - text.find_last_not_of(kSpace));
    return text.ends_with(kXmlEnd) ? std::string() : "is torn: it ends before " + std::string(kXmlEnd);
}

} // namespace qn
