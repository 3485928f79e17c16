/*
 * Writes a value as a binary property list in two passes. First a Numbering visitor walks the
 * value depth first and gives every container, leaf and dictionary key an object index in visit
 * order, recording each container's children as key and item indices. Then write_binary emits the
 * nodes in index order after the header, noting where each one starts, and appends the offset
 * table and the 32-byte trailer. Reference width follows from the largest index and offset width
 * from where the table starts. Every key gets an object of its own, so a key name that appears in
 * several dictionaries is written once per appearance.
 */
#include "binary_reader.h"
#include "qn/platform/utf8.h"
#include "value_walk.h"
#include "writers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qn::platform::plist {
namespace {

// One object of the list: a value, or a dictionary key.
struct Node {
    // Exactly one of value and key is set; write_binary tests key first because a key node has no
    // value to ask about.
    const Value* value = nullptr; // none for a key
    const std::string* key = nullptr;
    // Indices into the node vector, filled in by Numbering::add as children are visited; since
    // walk calls key() right before each item, keys[i] pairs with items[i].
    std::vector<std::uint64_t> keys; // of a dictionary, in order
    std::vector<std::uint64_t> items;
};

// Numbers every value and key in the order of the walk, the root first.
class Numbering {
public:
    explicit Numbering(std::vector<Node>& nodes) : nodes_(nodes) {}

    // The container becomes a node first and is then pushed, so its children attach to it; the
    // root finds no parent and gets index 0, which the trailer names as root.
    bool open(const Value& value) {
        parents_.push_back(add(&value, nullptr, false));
        return true;
    }
    bool close(const Value&) {
        parents_.pop_back();
        return true;
    }
    bool key(const std::string& name) {
        add(nullptr, &name, true);
        return true;
    }
    bool leaf(const Value& value) {
        add(&value, nullptr, false);
        return true;
    }

private:
    // Parents are held as indices, not pointers, because push_back on nodes_ may reallocate and
    // move every node.
    std::uint64_t add(const Value* value, const std::string* key, bool is_key) {
        const std::uint64_t index = nodes_.size();
        nodes_.push_back({value, key, {}, {}});
        if (!parents_.empty()) (is_key ? nodes_[parents_.back()].keys : nodes_[parents_.back()].items).push_back(index);
        return index;
    }

    std::vector<Node>& nodes_;
    std::vector<std::uint64_t> parents_;
};

// Bytes needed to write `number`: 1, 2, 4 or 8.
unsigned width_of(std::uint64_t number) {
    // For example 255 needs 1 byte, 256 needs 2 and 70000 needs 4.
    if (number <= 0xFF) return 1;
    if (number <= 0xFFFF) return 2;
    if (number <= 0xFFFF'FFFF) return 4;
    return 8;
}

void put_number(std::string& out, std::uint64_t number, unsigned width) {
    // Big-endian, most significant byte first: 0x1234 at width 2 gives 0x12 then 0x34.
    for (int shift = static_cast<int>(width - 1) * 8; shift >= 0; shift -= 8) out += static_cast<char>(number >> shift & 0xFF);
}

// An integer object of the least width.
void put_integer(std::string& out, std::uint64_t number) {
    const unsigned width = width_of(number);
    // The low nibble is log2 of the width, so widths 1, 2, 4 and 8 give markers 0x10, 0x11, 0x12
    // and 0x13.
    out += static_cast<char>(0x10 | std::countr_zero(width));
    put_number(out, number, width);
}

// A marker with its count: in the marker below 15, else in an integer after it.
void put_marker(std::string& out, unsigned type, std::uint64_t count) {
    // Counts 0 to 14 fit in the nibble; 0xF says an integer object follows. An array of 20 items
    // gives 0xAF, then 0x10 0x14.
    if (count < 15) {
        out += static_cast<char>(type << 4 | count);
        return;
    }
    out += static_cast<char>(type << 4 | 0xF);
    put_integer(out, count);
}

// An ASCII string, or UTF-16 for any other; false for text that is not
// (generalised) UTF-8, or that spells a surrogate pair as two lone halves,
// which would read back as one character.
bool put_string(std::string& out, const std::string& text) {
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        put_marker(out, 0x5, text.size());
        out += text;
        return true;
    }
    std::u16string units;
    for (std::size_t at = 0; at < text.size();) {
        char32_t c;
        if (!utf8::decode_one(text, at, c, true)) return false;
        // A low half arriving straight after a high half already in units would form a valid pair
        // in UTF-16, so the text could not be read back as written.
        if (c >= 0xDC00 && c <= 0xDFFF && !units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF)
            return false;
        if (c < 0x10000) {
            units += static_cast<char16_t>(c);
        } else {
            // For example U+1F600: 0x1F600 - 0x10000 = 0xF600, whose top ten bits give 0xD83D and
            // low ten bits give 0xDE00.
            units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    // The count is in UTF-16 units, not bytes; each unit takes two big-endian bytes.
    put_marker(out, 0x6, units.size());
    for (const char16_t unit : units) put_number(out, unit, 2);
    return true;
}

bool put_leaf(std::string& out, const Value& value) {
    if (const auto* text = value.get_if<std::string>()) return put_string(out, *text);
    if (const auto* integer = value.get_if<std::int64_t>()) {
        // Values from 0 to 2^32 - 1 take the least width (5 gives 0x10 0x05). Any other value,
        // negatives included, takes marker 0x13 and eight bytes of two's complement, so -1 gives
        // 0x13 followed by eight 0xFF bytes.
        if (*integer >= 0 && *integer <= 0xFFFF'FFFF) {
            put_integer(out, static_cast<std::uint64_t>(*integer));
        } else {
            out += '\x13';
            put_number(out, static_cast<std::uint64_t>(*integer), 8);
        }
    } else if (const auto* large = value.get_if<std::uint64_t>()) {
        // Past the signed range: sixteen bytes, the high half zero.
        out += '\x14';
        put_number(out, 0, 8);
        put_number(out, *large, 8);
    } else if (const auto* real = value.get_if<double>()) {
        out += '\x23';
        // The double's IEEE bit pattern, big-endian, under the eight-byte real marker.
        put_number(out, std::bit_cast<std::uint64_t>(*real), 8);
    } else if (const auto* flag = value.get_if<bool>()) {
        out += *flag ? '\x09' : '\x08';
    } else if (const auto* date = value.get_if<Date>()) {
        out += '\x33';
        put_number(out, std::bit_cast<std::uint64_t>(date->seconds_since_2001), 8);
    } else if (const auto* uid = value.get_if<Uid>()) {
        const unsigned width = width_of(uid->value);
        // Unlike integers, the UID nibble is the width minus one, so widths 1, 2, 4 and 8 give
        // 0x80, 0x81, 0x83 and 0x87.
        out += static_cast<char>(0x80 | (width - 1));
        put_number(out, uid->value, width);
    } else if (const auto* data = value.get_if<Data>()) {
        put_marker(out, 0x4, data->size());
        out.append(reinterpret_cast<const char*>(data->data()), data->size());
    }
    return true;
}

} // namespace

// walk always yields at least the root node, so nodes.size() - 1 cannot wrap. With 300 nodes the
// largest index is 299, so references take 2 bytes.
Written write_binary(const Value& value, std::size_t max_bytes, std::string& out, std::string& why) {
    std::vector<Node> nodes;
    Numbering numbering(nodes);
    walk(value, numbering);
    const unsigned reference_width = width_of(nodes.size() - 1);
    std::vector<std::uint64_t> offsets;
    offsets.reserve(nodes.size());
    out.assign(kBinaryMagic);
    // Each offset is taken just before its node is written, so offsets[i] is where object i
    // starts.
    for (const Node& node : nodes) {
        offsets.push_back(out.size());
        bool written = true;
        if (node.key) {
            written = put_string(out, *node.key);
        } else if (node.value->is<Dictionary>() || node.value->is<Array>()) {
            // A dictionary's count is its number of pairs; all key references come first, then all
            // value references in the same order.
            put_marker(out, node.value->is<Dictionary>() ? 0xD : 0xA, node.items.size());
            for (const std::uint64_t key : node.keys) put_number(out, key, reference_width);
            for (const std::uint64_t item : node.items) put_number(out, item, reference_width);
        } else {
            written = put_leaf(out, *node.value);
        }
        if (!written) {
            why = "a string that is not UTF-8";
            return Written::no_form;
        }
        // Checked after each object, so an oversized list stops being built as soon as it passes
        // the limit.
        if (out.size() > max_bytes) return Written::too_large;
    }
    const std::uint64_t table = out.size();
    // Every object offset is smaller than the table's own position, so this width fits all of
    // them.
    const unsigned offset_width = width_of(table);
    for (const std::uint64_t offset : offsets) put_number(out, offset, offset_width);
    // The trailer is 32 bytes: six zero bytes, the two widths, then the object count, root index 0
    // and table offset, each eight bytes.
    out.append(6, '\0');
    out += static_cast<char>(offset_width);
    out += static_cast<char>(reference_width);
    put_number(out, nodes.size(), 8);
    put_number(out, 0, 8);
    put_number(out, table, 8);
    // A final check, because the table and trailer come after the last per-object check.
    return out.size() <= max_bytes ? Written::whole : Written::too_large;
}

} // namespace qn::platform::plist
