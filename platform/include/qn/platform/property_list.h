#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace qn::platform::plist {

class Value;

using Dictionary = std::map<std::string, Value>;
using Array = std::vector<Value>;
using Data = std::vector<std::uint8_t>;

// A point in time as property lists hold it: seconds since 2001-01-01 UTC,
// any double. XML holds whole seconds of the years 0000 to 9999.
struct Date {
    static constexpr double kSecondsFrom1970To2001 = 978'307'200.0;

    double seconds_since_2001 = 0;

    static Date from_seconds_since_1970(double seconds) { return {seconds - kSecondsFrom1970To2001}; }
    double seconds_since_1970() const { return seconds_since_2001 + kSecondsFrom1970To2001; }
    bool operator==(const Date&) const = default;
};

// A reference to an object of a keyed archive; binary lists only.
struct Uid {
    std::uint64_t value = 0;
    bool operator==(const Uid&) const = default;
};

// One property-list value: dictionary, array, string, integer, real,
// boolean, date, data or UID. A default value is an empty dictionary.
// Integers are std::int64_t, but for those past its range up to 2^64 - 1,
// which the format also holds: std::uint64_t. Strings are UTF-8; one read
// from a binary list may hold NUL and lone UTF-16 surrogates (in the
// generalised UTF-8 that carries them), as it was.
class Value {
public:
    using Storage =
        std::variant<Dictionary, Array, std::string, std::int64_t, std::uint64_t, double, bool, Date, Data, Uid>;

    Value() = default;
    Value(Dictionary value) : storage_(std::move(value)) {}
    Value(Array value) : storage_(std::move(value)) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(const char* value) : storage_(std::string(value)) {}
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool>)
    Value(Integer value) : storage_(integer(value)) {}
    Value(double value) : storage_(value) {}
    Value(bool value) : storage_(value) {}
    Value(Date value) : storage_(value) {}
    Value(Data value) : storage_(std::move(value)) {}
    Value(Uid value) : storage_(value) {}

    // Null when the value holds another type.
    template <typename T>
    const T* get_if() const {
        return std::get_if<T>(&storage_);
    }
    template <typename T>
    T* get_if() {
        return std::get_if<T>(&storage_);
    }
    template <typename T>
    bool is() const {
        return std::holds_alternative<T>(storage_);
    }

    const Storage& storage() const { return storage_; }
    bool operator==(const Value&) const = default;

private:
    template <typename Integer>
    static Storage integer(Integer value) {
        if constexpr (std::is_unsigned_v<Integer> && sizeof(Integer) >= sizeof(std::int64_t)) {
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                return static_cast<std::uint64_t>(value);
        }
        return static_cast<std::int64_t>(value);
    }

    Storage storage_;
};

// Limits on what the readers take, each counted by the reader as it reads,
// so that a hostile file costs neither memory, time nor stack: how deep
// dictionaries and arrays nest, what the list comes to once read, in
// values (dictionary keys among them) and in bytes of strings, keys and
// data, and the file's size. A binary list may refer to one value from
// many places; it is read into each, so it counts at each.
constexpr int kMaxDepth = 512;
constexpr std::uint64_t kMaxValues = 200'000;
constexpr std::uint64_t kMaxValueBytes = std::uint64_t{16} << 20;

// The most a list of `values` values and `value_bytes` bytes of strings,
// keys and data comes to in the binary form, which the writer turns to
// when XML would be larger: a string not all ASCII takes two bytes
// (UTF-16) for each byte it has once read, and each value at most 17 bytes
// (a marker and a 16-byte integer), a 4-byte offset and a 4-byte
// reference, with 40 bytes of header and trailer. (A file of 4 GiB or more
// would need wider offsets.)
constexpr std::uint64_t largest_binary_form(std::uint64_t values, std::uint64_t value_bytes) {
    return 2 * value_bytes + 25 * values + 40;
}

// So the readers take a file of that size: whatever list they read, the
// writer writes back in a file they take again.
constexpr std::size_t kMaxFileBytes = largest_binary_form(kMaxValues, kMaxValueBytes);
static_assert(kMaxFileBytes < std::uint64_t{1} << 32);

// Parses XML or binary property-list bytes; nothing, with the reason in
// `error`, when they are neither, hold what the reader does not know, or
// pass a limit above.
std::optional<Value> parse(std::string_view bytes);
std::optional<Value> parse(std::string_view bytes, std::string& error);

// Why binary property-list bytes do not end in a trailer the reader
// takes (offsets and references 1 to 8 bytes wide, an offset table between
// the header and the trailer, a root among its objects); empty when they
// do. No object is read: for a file that must only look whole.
std::string binary_trailer_problem(std::string_view bytes);

// The XML form of a value; empty when it has none (a string or key holding
// a character XML 1.0 cannot carry: a control character but tab, line feed
// and carriage return, U+FFFE, U+FFFF, a lone surrogate; a date XML cannot
// write; a UID) or it would be larger than kMaxFileBytes.
std::string to_xml(const Value& value);
// What write_file writes: XML, or the binary form for a value that has no
// XML form or whose XML form would be larger than kMaxFileBytes, so that
// every value read is written back as it was, in a file every property-list
// reader takes. Nothing, with the reason in `error`, for a value that
// neither form holds (a string that is not UTF-8) or that passes a limit
// above (which no value read does; one grown since may).
std::optional<std::string> to_bytes(const Value& value, std::string& error);

// Why the readers would refuse `value` once written (it passes a limit
// above), counted without writing it; empty when they take it.
std::string bounds_problem(const Value& value);

// Files are named by device path ("/var/mobile/..."), mapped under the
// device root and reached without a link (device_files.h). Nothing when the
// file is missing, is no regular file, is larger than kMaxFileBytes, cannot
// be read, holds no property list or passes a limit above; `error` then
// says which.
std::optional<Value> read_file(std::string_view device_path);
std::optional<Value> read_file(std::string_view device_path, std::string& error);
// Writes to_bytes() through a temporary file in the same folder renamed
// over the target, so readers see the old or the new file, never a torn
// one. Missing parent folders are made. Only a file the readers take back
// is written: a value to_bytes() refuses leaves the file as it was. False
// when anything failed.
bool write_file(std::string_view device_path, const Value& value);
bool write_file(std::string_view device_path, const Value& value, std::string& error);

} // namespace qn::platform::plist
