#include "plist_precheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace qn::platform::plist {
namespace {

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;

// Opening tags count unless they close themselves ("<dict/>"). Text inside
// comments and CDATA may count too: that only errs on the strict side.
bool xml_within(std::string_view text, int limit) {
    int depth = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::string_view tag = text.substr(at + 1);
        if (tag.starts_with("/dict") || tag.starts_with("/array")) {
            --depth;
        } else if (tag.starts_with("dict") || tag.starts_with("array")) {
            const std::size_t end = tag.find('>');
            if (end == std::string_view::npos) return true; // torn: the parser refuses it
            if (end > 0 && tag[end - 1] == '/') continue;
            if (++depth > limit) return false;
        }
    }
    return true;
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

    // The objects a container refers to, keys first for a dictionary; none
    // for other objects.
    std::vector<std::uint64_t> children(std::uint64_t object) const {
        const auto found = object_at(object);
        if (!found || found->type < 0xA || found->type > 0xD) return {};
        const std::uint64_t count = found->type == 0xD ? found->count * 2 : found->count;
        if (found->start > bytes.size() || count > (bytes.size() - found->start) / ref_size) return {};
        std::vector<std::uint64_t> result;
        result.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t child = *big_endian(bytes, found->start + i * ref_size, ref_size);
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

// The longest chain of containers from the root, by a depth-first walk with
// its own stack; a cycle counts as too deep.
bool binary_within(std::string_view bytes, int limit) {
    const auto layout = read_layout(bytes);
    if (!layout) return true;

    enum : std::uint8_t { Unseen, Open, Done };
    std::vector<std::uint8_t> state(layout->objects, Unseen);
    std::vector<int> height(layout->objects, 0);
    struct Frame {
        std::uint64_t object;
        std::vector<std::uint64_t> children;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back({layout->root, layout->children(layout->root)});
    state[layout->root] = Open;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.children.size()) {
            int tallest = 0;
            for (const std::uint64_t child : frame.children) tallest = std::max(tallest, height[child]);
            // Leaves count as one level too, hence the one over the limit.
            height[frame.object] = tallest + 1;
            if (height[frame.object] > limit + 1) return false;
            state[frame.object] = Done;
            stack.pop_back();
            continue;
        }
        const std::uint64_t child = frame.children[frame.next++];
        if (state[child] == Open) return false;
        if (state[child] == Done) continue;
        state[child] = Open;
        stack.push_back({child, layout->children(child)});
        if (stack.size() > static_cast<std::size_t>(limit) + 1) return false;
    }
    return true;
}

// Each key object is read once however many dictionaries share it.
bool binary_keys_without_nul(std::string_view bytes) {
    const auto layout = read_layout(bytes);
    if (!layout) return true;
    std::vector<bool> is_key(layout->objects, false);
    for (std::uint64_t object = 0; object < layout->objects; ++object) {
        const auto found = layout->object_at(object);
        if (!found || found->type != 0xD) continue;
        const std::vector<std::uint64_t> children = layout->children(object);
        if (children.size() != found->count * 2) continue; // malformed: the parser refuses it
        for (std::uint64_t i = 0; i < found->count; ++i) is_key[children[i]] = true;
    }
    for (std::uint64_t object = 0; object < layout->objects; ++object) {
        if (is_key[object] && layout->string_holds_nul(object)) return false;
    }
    return true;
}

} // namespace

bool keys_without_nul(std::string_view bytes) {
    return !bytes.starts_with(kBinaryMagic) || binary_keys_without_nul(bytes);
}

bool nesting_within(std::string_view bytes, int limit) {
    if (bytes.starts_with(kBinaryMagic)) return binary_within(bytes, limit);
    return xml_within(bytes, limit);
}

} // namespace qn::platform::plist
