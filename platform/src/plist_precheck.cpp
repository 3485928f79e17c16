#include "plist_precheck.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qn::platform::plist {
namespace {

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;

std::string too_deep(const Bounds& bounds) { return "nested deeper than " + std::to_string(bounds.depth) + " levels"; }

std::string too_many_values(const Bounds& bounds) {
    return "more than " + std::to_string(bounds.values) + " values once read";
}

std::string too_many_bytes(const Bounds& bounds) {
    return "more than " + std::to_string(bounds.bytes) + " bytes of strings and data once read";
}

// Tags count as values unless they close, close themselves inside
// ("<dict/>" counts but opens nothing), or are the list's own. Text inside
// comments and CDATA may count too: that only errs on the strict side. The
// text holds every byte of its strings and data, so their size needs no
// count of its own.
std::string xml_problem(std::string_view text, const Bounds& bounds) {
    int depth = 0;
    std::uint64_t values = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view tag = text.substr(at + 1);
        if (tag.starts_with("/dict") || tag.starts_with("/array")) {
            --depth;
            continue;
        }
        if (tag.starts_with("/") || tag.starts_with("?") || tag.starts_with("!") || tag.starts_with("plist")) continue;
        if (++values > bounds.values) return too_many_values(bounds);
        if (!tag.starts_with("dict") && !tag.starts_with("array")) continue;
        const std::size_t end = tag.find('>');
        if (end == std::string_view::npos) return {}; // torn: the parser refuses it
        if (end > 0 && tag[end - 1] == '/') continue;
        if (++depth > bounds.depth) return too_deep(bounds);
    }
    return {};
}

std::optional<std::uint64_t> big_endian(std::string_view bytes, std::uint64_t at, std::uint64_t width) {
    if (width == 0 || width > 8 || at > bytes.size() || width > bytes.size() - at) return std::nullopt;
    std::uint64_t value = 0;
    for (std::uint64_t i = 0; i < width; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct BinaryLayout {
    std::string_view bytes;
    std::uint64_t offset_size = 0;
    std::uint64_t ref_size = 0;
    std::uint64_t objects = 0;
    std::uint64_t root = 0;
    std::uint64_t table = 0;

    struct Object {
        std::uint64_t type = 0;
        std::uint64_t count = 0; // elements, or code units for strings
        std::uint64_t start = 0; // where the elements begin
    };

    // The marker of an object and the count that follows it; none for
    // anything malformed, which the parser refuses on its own.
    std::optional<Object> object_at(std::uint64_t object) const {
        const auto offset = big_endian(bytes, table + object * offset_size, offset_size);
        const auto marker = offset ? big_endian(bytes, *offset, 1) : std::nullopt;
        if (!marker) return std::nullopt;
        Object result{*marker >> 4, *marker & 0xF, *offset + 1};
        if (result.count == 0xF) {
            const auto size_marker = big_endian(bytes, result.start, 1);
            if (!size_marker || (*size_marker >> 4) != 0x1 || (*size_marker & 0xF) > 3) return std::nullopt;
            const std::uint64_t width = std::uint64_t{1} << (*size_marker & 0xF);
            const auto counted = big_endian(bytes, result.start + 1, width);
            if (!counted) return std::nullopt;
            result.count = *counted;
            result.start += 1 + width;
        }
        return result;
    }

    // How many references a container holds, keys and values both for a
    // dictionary; 0 for other objects.
    static std::uint64_t references(const Object& found) {
        if (found.type < 0xA || found.type > 0xD) return 0;
        const std::uint64_t count = std::min(found.count, std::numeric_limits<std::uint64_t>::max() / 2);
        return found.type == 0xD ? count * 2 : count;
    }

    // The objects a container refers to, keys first for a dictionary; none
    // for other objects.
    std::vector<std::uint64_t> children(const Object& found) const {
        const std::uint64_t count = references(found);
        if (found.start > bytes.size() || count > (bytes.size() - found.start) / ref_size) return {};
        std::vector<std::uint64_t> result;
        result.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t child = *big_endian(bytes, found.start + i * ref_size, ref_size);
            if (child < objects) result.push_back(child);
        }
        return result;
    }

    // Whether an ASCII or UTF-16 string object holds a NUL code unit.
    bool string_holds_nul(std::uint64_t object) const {
        const auto found = object_at(object);
        if (!found || (found->type != 0x5 && found->type != 0x6)) return false;
        const std::uint64_t unit = found->type == 0x6 ? 2 : 1;
        if (found->start > bytes.size() || found->count > (bytes.size() - found->start) / unit) return false;
        for (std::uint64_t i = 0; i < found->count; ++i) {
            const std::string_view code = bytes.substr(found->start + i * unit, unit);
            if (code.find_first_not_of('\0') == std::string_view::npos) return true;
        }
        return false;
    }
};

// The trailer of binary bytes; none where it cannot be read.
std::optional<BinaryLayout> read_layout(std::string_view bytes) {
    if (bytes.size() < kBinaryMagic.size() + kTrailerSize) return std::nullopt;
    const std::uint64_t trailer = bytes.size() - kTrailerSize;
    BinaryLayout layout{bytes};
    layout.offset_size = *big_endian(bytes, trailer + 6, 1);
    layout.ref_size = *big_endian(bytes, trailer + 7, 1);
    layout.objects = *big_endian(bytes, trailer + 8, 8);
    layout.root = *big_endian(bytes, trailer + 16, 8);
    layout.table = *big_endian(bytes, trailer + 24, 8);
    if (layout.offset_size == 0 || layout.offset_size > 8 || layout.ref_size == 0 || layout.ref_size > 8 ||
        layout.root >= layout.objects || layout.objects > bytes.size() / layout.offset_size) {
        return std::nullopt;
    }
    return layout;
}

// What an object comes to once read, its children expanded at every
// reference.
struct Expansion {
    int height = 0; // leaves count as one level
    std::uint64_t values = 0;
    std::uint64_t bytes = 0;

    void add(const Expansion& child) {
        height = std::max(height, child.height);
        values += child.values;
        bytes += child.bytes;
    }
};

// The bytes a string or data object comes to; a UTF-16 code unit may take
// three in UTF-8. At most `cap` + 1, so that sums stay far from overflowing.
std::uint64_t payload_bytes(const BinaryLayout::Object& object, std::uint64_t cap) {
    const std::uint64_t count = std::min(object.count, cap + 1);
    if (object.type == 0x4 || object.type == 0x5) return count;
    if (object.type == 0x6) return std::min(count * 3, cap + 1);
    return 0;
}

// A depth-first walk with its own stack, each object walked once however
// many containers refer to it, its expansion then added at every reference.
// The expansion holds at least the root and one value per reference met,
// so the walk stops, refused, once those pass the bound: it costs no more
// than the bound, whatever the file. Objects the root does not reach are
// never read, by the walk or by the parser.
std::string binary_problem(std::string_view bytes, const Bounds& bounds) {
    const auto layout = read_layout(bytes);
    if (!layout) return {};

    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> children;
        std::size_t next = 0;
        std::uint64_t own_bytes = 0;
        Expansion below; // of the children walked so far
    };
    std::vector<Frame> stack;
    // Each object's expansion once walked; none while it is on the stack.
    std::unordered_map<std::uint64_t, std::optional<Expansion>> walked;
    // The objects some dictionary walked takes as a key.
    std::unordered_set<std::uint64_t> keys;
    // The root and every reference met: each is a value once read.
    std::uint64_t met = 1;

    const auto enter = [&](std::uint64_t object) {
        const auto found = layout->object_at(object);
        const std::uint64_t references = found ? BinaryLayout::references(*found) : 0;
        if (references >= bounds.values || (met += references) > bounds.values) return false;
        std::vector<std::uint64_t> children = found ? layout->children(*found) : std::vector<std::uint64_t>{};
        // A malformed dictionary is left to the parser, which refuses it.
        if (found && found->type == 0xD && children.size() == references)
            keys.insert(children.begin(), children.begin() + static_cast<std::ptrdiff_t>(found->count));
        walked.emplace(object, std::nullopt);
        stack.push_back({object, std::move(children), 0, found ? payload_bytes(*found, bounds.bytes) : 0, {}});
        return true;
    };

    if (!enter(layout->root)) return too_many_values(bounds);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.children.size()) {
            const Expansion whole{frame.below.height + 1, frame.below.values + 1, frame.below.bytes + frame.own_bytes};
            if (whole.height > bounds.depth + 1) return too_deep(bounds);
            if (whole.values > bounds.values) return too_many_values(bounds);
            if (whole.bytes > bounds.bytes) return too_many_bytes(bounds);
            walked[frame.object] = whole;
            stack.pop_back();
            if (!stack.empty()) stack.back().below.add(whole);
            continue;
        }
        const std::uint64_t child = frame.children[frame.next++];
        if (const auto found = walked.find(child); found != walked.end()) {
            if (!found->second) return "refers back into itself";
            frame.below.add(*found->second);
            continue;
        }
        if (stack.size() > static_cast<std::size_t>(bounds.depth)) return too_deep(bounds);
        if (!enter(child)) return too_many_values(bounds);
    }
    // The parser reads keys as C strings and aborts on a NUL in one.
    for (const std::uint64_t key : keys)
        if (layout->string_holds_nul(key)) return "a dictionary key holds a NUL character";
    return {};
}

} // namespace

std::string shape_problem(std::string_view bytes, const Bounds& bounds) {
    if (bytes.starts_with(kBinaryMagic)) return binary_problem(bytes, bounds);
    return xml_problem(bytes, bounds);
}

} // namespace qn::platform::plist
