/*
 * Reads a binary property list into a Value. The 32-byte trailer gives the offset and reference
 * widths, the object count, the root and where the offset table lies, and it is checked before any
 * object is read. BinaryReader then walks from the root with its own stack of open containers
 * rather than by recursion. Each leaf and each container's opening and closing goes to a
 * ValueBuilder, which applies the caller's bounds. Every offset and length is checked to lie
 * between the header and the offset table before any bytes are read. A container already on the
 * current path is refused, so a loop of references ends the read.
 */
#include "binary_reader.h"

#include "qn/platform/big_endian.h"
#include "qn/platform/utf8.h"

#include <bit>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qn::platform::plist {
namespace {

constexpr std::size_t kTrailerBytes = 32;

// Object types, the high half of a marker.
enum Type : unsigned {
    kSimple = 0x0,
    kInteger = 0x1,
    kReal = 0x2,
    kDate = 0x3,
    kData = 0x4,
    kAscii = 0x5,
    kUtf16 = 0x6,
    kUid = 0x8,
    kArray = 0xA,
    kDictionary = 0xD,
};

// An object's marker and what follows it.
struct Object {
    unsigned type = 0;
    unsigned low = 0;        // the low half of the marker
    // count starts as the marker's low half and is replaced when that half is 0xF.
    std::uint64_t count = 0; // elements, bytes or code units
    std::uint64_t at = 0;    // where the elements begin
};

} // namespace

std::optional<Trailer> read_trailer(std::string_view bytes, std::string& why) {
    if (bytes.size() < kBinaryMagic.size() + kTrailerBytes) {
        why = "too short for a binary list";
        return std::nullopt;
    }
    // The trailer's bytes 6 and 7 hold the widths; from byte 8 come three 8-byte big-endian
    // numbers: object count, root index and table offset.
    const std::size_t at = bytes.size() - kTrailerBytes;
    Trailer trailer;
    trailer.offset_width = static_cast<unsigned char>(bytes[at + 6]);
    trailer.reference_width = static_cast<unsigned char>(bytes[at + 7]);
    if (trailer.offset_width < 1 || trailer.offset_width > 8) {
        why = "its trailer gives offsets " + std::to_string(trailer.offset_width) + " bytes wide";
        return std::nullopt;
    }
    if (trailer.reference_width < 1 || trailer.reference_width > 8) {
        why = "its trailer gives references " + std::to_string(trailer.reference_width) + " bytes wide";
        return std::nullopt;
    }
    trailer.objects = big_endian(bytes, at + 8, 8);
    trailer.root = big_endian(bytes, at + 16, 8);
    trailer.table = big_endian(bytes, at + 24, 8);
    // The division avoids overflow. For example, in a 100-byte file the trailer starts at 68; a
    // table at 60 with 1-byte offsets leaves room for at most 8 objects.
    if (trailer.table < kBinaryMagic.size() || trailer.table > at || trailer.objects == 0 ||
        trailer.objects > (at - trailer.table) / trailer.offset_width) {
        why = "its offset table does not lie between the objects and the trailer";
        return std::nullopt;
    }
    if (trailer.root >= trailer.objects) {
        why = "its root is no object of the table";
        return std::nullopt;
    }
    return trailer;
}

namespace {

std::string hex(unsigned byte) {
    constexpr char digits[] = "0123456789abcdef";
    return std::string("0x") + digits[byte >> 4 & 0xF] + digits[byte & 0xF];
}

class BinaryReader {
public:
    BinaryReader(std::string_view bytes, const Bounds& bounds) : bytes_(bytes), builder_(bounds) {}

    std::optional<Value> read(std::string& error) {
        if (!read_trailer() || !enter(trailer_.root) || !walk()) {
            // Builder refusals leave problem_ empty, so the builder's own reason is used for them.
            error = problem_.empty() ? builder_.problem() : problem_;
            return std::nullopt;
        }
        return builder_.take();
    }

private:
    struct Frame {
        std::uint64_t object;
        Object container;
        std::uint64_t next = 0;
    };

    bool refuse(std::string why) {
        // Only the first reason is kept, so later failures while unwinding do not overwrite it.
        if (problem_.empty()) problem_ = std::move(why);
        return false;
    }

    // The big-endian number of `width` (1 to 8) bytes at `at`, which the
    // caller has checked lie inside the file.
    std::uint64_t number(std::uint64_t at, unsigned width) const {
        return big_endian(bytes_, static_cast<std::size_t>(at), width);
    }

    // Whether `length` bytes from `at` lie among the objects, between the
    // header and the offset table.
    bool among_objects(std::uint64_t at, std::uint64_t length) const {
        // Comparing length with table - at, rather than adding, means a huge at or length cannot
        // wrap around.
        return at >= kBinaryMagic.size() && at <= trailer_.table && length <= trailer_.table - at;
    }

    bool read_trailer() {
        const auto trailer = plist::read_trailer(bytes_, problem_);
        if (!trailer) return false;
        trailer_ = *trailer;
        return true;
    }

    // The marker of an object and the count after it.
    bool object_at(std::uint64_t index, Object& object) {
        if (index >= trailer_.objects)
            return refuse("a reference to object " + std::to_string(index) + " of " + std::to_string(trailer_.objects));
        // index < objects, and the trailer check guarantees objects × offset_width fits before the
        // trailer, so this entry always lies inside the file.
        const std::uint64_t offset = number(trailer_.table + index * trailer_.offset_width, trailer_.offset_width);
        if (!among_objects(offset, 1)) return refuse("object " + std::to_string(index) + " lies outside the objects");
        const unsigned marker = static_cast<unsigned char>(bytes_[offset]);
        // The count starts out as the low half, so for example marker 0x53 is an ASCII string of 3
        // characters beginning at offset + 1.
        object = {marker >> 4, marker & 0xF, marker & 0xFu, offset + 1};
        const bool counted = object.type == kData || object.type == kAscii || object.type == kUtf16 ||
                             object.type == kArray || object.type == kDictionary;
        if (!counted || object.low != 0xF) return true;
        // A count past 14 follows the marker as an integer object.
        if (!among_objects(object.at, 1)) return refuse("a count runs past the objects");
        const unsigned count_marker = static_cast<unsigned char>(bytes_[object.at]);
        if (count_marker >> 4 != kInteger) return refuse("a count that is no integer");
        if ((count_marker & 0xF) > 3)
            return refuse("a count written in " + std::to_string(1u << (count_marker & 0xF)) + " bytes");
        // Count markers 0x10 to 0x13 mean 1, 2, 4 or 8 bytes. For example, 0x5F 0x10 0x20 is an
        // ASCII string of 32 characters beginning at offset + 3.
        const unsigned width = 1u << (count_marker & 0xF);
        if (!among_objects(object.at + 1, width)) return refuse("a count runs past the objects");
        object.count = number(object.at + 1, width);
        object.at += 1 + width;
        return true;
    }

    // Whether the elements of `object`, `unit` bytes each, lie among the objects.
    bool elements_fit(const Object& object, std::uint64_t unit) {
        // room is 0 when the elements would begin past the table. Dividing before multiplying
        // keeps count × unit from overflowing.
        const std::uint64_t room = trailer_.table - std::min(object.at, trailer_.table);
        if (object.count <= room / unit && among_objects(object.at, object.count * unit))
            return true;
        return refuse("an object's " + std::to_string(object.count) + " elements run past the objects");
    }

    std::uint64_t reference(const Object& container, std::uint64_t place) const {
        // Dictionaries store all key references first and then all value references, so place may
        // run up to twice the count.
        return number(container.at + place * trailer_.reference_width, trailer_.reference_width);
    }

    bool enter(std::uint64_t index) {
        Object object;
        if (!object_at(index, object)) return false;
        if (object.type == kArray || object.type == kDictionary) {
            // A dictionary's elements take two references each, one for the key and one for the
            // value.
            const std::uint64_t unit = std::uint64_t{trailer_.reference_width} * (object.type == kDictionary ? 2 : 1);
            if (!elements_fit(object, unit)) return false;
            // Only containers on the current path count, so an object shared by two branches is
            // read twice, while a container that reaches itself is refused.
            if (!path_.insert(index).second) return refuse("refers back into itself");
            if (!(object.type == kArray ? builder_.open_array() : builder_.open_dictionary())) return false;
            stack_.push_back({index, object});
            return true;
        }
        Value value;
        // Leaves are built at once and never go on the stack.
        return leaf(object, value) && builder_.leaf(std::move(value));
    }

    bool walk() {
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            // A container is finished once all its elements are read: it leaves the path and the
            // builder closes it.
            if (frame.next == frame.container.count) {
                path_.erase(frame.object);
                stack_.pop_back();
                if (!builder_.close()) return false;
                continue;
            }
            // The counter is advanced before enter, because enter may push onto stack_ and leave
            // frame pointing at freed storage.
            const std::uint64_t place = frame.next++;
            if (frame.container.type == kDictionary) {
                std::string name;
                // The key goes to the builder before its value is entered.
                if (!key(reference(frame.container, place), name) || !builder_.key(std::move(name))) return false;
                if (!enter(reference(frame.container, frame.container.count + place))) return false;
            } else if (!enter(reference(frame.container, place))) {
                return false;
            }
        }
        return true;
    }

    bool key(std::uint64_t index, std::string& name) {
        Object object;
        if (!object_at(index, object)) return false;
        if (object.type != kAscii && object.type != kUtf16) return refuse("a dictionary key that is no string");
        return text(object, name);
    }

    bool text(const Object& object, std::string& out) {
        const std::uint64_t unit = object.type == kUtf16 ? 2 : 1;
        // The builder checks the code unit count against its byte bound before anything is copied.
        if (!elements_fit(object, unit) || !builder_.fits_bytes(object.count)) return false;
        const std::string_view units = bytes_.substr(object.at, object.count * unit);
        if (object.type == kAscii) {
            for (const char c : units)
                if (static_cast<unsigned char>(c) > 0x7F) return refuse("an ASCII string holds a byte above 127");
            out.assign(units);
            return true;
        }
        // UTF-16, big-endian; a lone surrogate is kept in the generalised UTF-8.
        out.reserve(units.size() * 3 / 2);
        for (std::uint64_t i = 0; i < object.count; ++i) {
            char32_t c = static_cast<char32_t>(number(object.at + 2 * i, 2));
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < object.count) {
                const auto low = static_cast<char32_t>(number(object.at + 2 * (i + 1), 2));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // For example, the pair 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600.
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
            utf8::append(out, c);
        }
        return true;
    }

    bool integer(const Object& object, Value& value) {
        // Low halves 0 to 4 mean 1, 2, 4, 8 or 16 bytes.
        if (object.low > 4) return refuse("an integer " + std::to_string(1u << std::min(object.low, 15u)) + " bytes wide");
        const unsigned width = 1u << object.low;
        if (!among_objects(object.at, width)) return refuse("an integer runs past the objects");
        if (width <= 4) {
            // Widths of 1, 2 and 4 bytes are stored as unsigned numbers, so 0xFFFFFFFF stays
            // 4294967295.
            value = number(object.at, width); // unsigned
        } else if (width == 8) {
            // An 8-byte integer is two's complement, so all ones reads as -1.
            value = static_cast<std::int64_t>(number(object.at, 8));
        } else {
            // 16 bytes: a 64-bit number, unsigned or with its sign spread over the high half.
            const std::uint64_t high = number(object.at, 8);
            const std::uint64_t low = number(object.at + 8, 8);
            if (high == 0) {
                value = low;
            } else if (high == ~std::uint64_t{0} && low >> 63) {
                value = static_cast<std::int64_t>(low);
            } else {
                return refuse("an integer wider than 64 bits");
            }
        }
        return true;
    }

    bool real(const Object& object, double& out) {
        // Only 4-byte and 8-byte reals (low halves 2 and 3) are read.
        if (object.low != 2 && object.low != 3) return refuse("a real " + std::to_string(1u << object.low) + " bytes wide");
        const unsigned width = 1u << object.low;
        if (!among_objects(object.at, width)) return refuse("a real runs past the objects");
        if (width == 4) {
            out = std::bit_cast<float>(static_cast<std::uint32_t>(number(object.at, 4)));
        } else {
            out = std::bit_cast<double>(number(object.at, 8));
        }
        return true;
    }

    bool leaf(const Object& object, Value& value) {
        switch (object.type) {
        case kSimple:
            // 0x8 is false and 0x9 is true; any other simple marker is refused below.
            if (object.low != 0x8 && object.low != 0x9) break;
            value = object.low == 0x9;
            return true;
        case kInteger:
            return integer(object, value);
        case kReal: {
            double number = 0;
            if (!real(object, number)) return false;
            value = number;
            return true;
        }
        case kDate: {
            // A date is always an 8-byte real, the number of seconds.
            if (object.low != 3) break;
            double seconds = 0;
            if (!real(object, seconds)) return false;
            value = Date{seconds};
            return true;
        }
        case kUid: {
            // A UID's low half is its width less one, so low halves 0 to 7 give 1 to 8 bytes.
            const unsigned width = object.low + 1;
            if (width > 8) return refuse("a UID " + std::to_string(width) + " bytes wide");
            if (!among_objects(object.at, width)) return refuse("a UID runs past the objects");
            value = Uid{number(object.at, width)};
            return true;
        }
        case kData: {
            // The bytes are copied out of the input only after the builder has accepted their
            // count.
            if (!elements_fit(object, 1) || !builder_.fits_bytes(object.count)) return false;
            const auto* first = reinterpret_cast<const std::uint8_t*>(bytes_.data() + object.at);
            value = Data(first, first + object.count);
            return true;
        }
        case kAscii:
        case kUtf16: {
            std::string out;
            if (!text(object, out)) return false;
            value = std::move(out);
            return true;
        }
        default:
            break;
        }
        // The marker is rebuilt from its two halves, so for example type 7 with low half 0 is
        // reported as 0x70.
        return refuse("an object of a type it does not know (marker " + hex(object.type << 4 | object.low) + ")");
    }

    std::string_view bytes_;
    ValueBuilder builder_;
    std::string problem_;
    Trailer trailer_;
    std::vector<Frame> stack_;
    // The containers on the way from the root to the one being read.
    std::unordered_set<std::uint64_t> path_;
};

} // namespace

std::optional<Value> read_binary(std::string_view bytes, const Bounds& bounds, std::string& error) {
    // Each call builds a fresh reader, so no state is carried from one read to the next.
    return BinaryReader(bytes, bounds).read(error);
}

} // namespace qn::platform::plist
