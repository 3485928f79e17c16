#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qn::platform::plist {

class Value;

using Dictionary = std::map<std::string, Value>;
using Array = std::vector<Value>;
using Data = std::vector<std::uint8_t>;

// A point in time, as seconds since 1970-01-01 UTC. XML keeps whole seconds.
struct Date {
    double seconds_since_1970 = 0;
    bool operator==(const Date&) const = default;
};

// One property-list value: dictionary, array, string, integer, real,
// boolean, date or data. A default value is an empty dictionary.
class Value {
public:
    using Storage = std::variant<Dictionary, Array, std::string, std::int64_t, double, bool, Date, Data>;

    Value() = default;
    Value(Dictionary value) : storage_(std::move(value)) {}
    Value(Array value) : storage_(std::move(value)) {}
    Value(std::string value) : storage_(std::move(value)) {}
    Value(const char* value) : storage_(std::string(value)) {}
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool>)
    Value(Integer value) : storage_(static_cast<std::int64_t>(value)) {}
    Value(double value) : storage_(value) {}
    Value(bool value) : storage_(value) {}
    Value(Date value) : storage_(value) {}
    Value(Data value) : storage_(std::move(value)) {}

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
    Storage storage_;
};

// Limits on what the readers take, each checked before parsing, so that a
// hostile file costs neither memory, time nor stack: the file's size, how
// deep dictionaries and arrays nest, and what the list comes to once read,
// in values (dictionary keys among them) and in bytes of strings, keys and
// data. A binary list may refer to one value from many places; it is read
// into each, so it counts at each.
constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
constexpr int kMaxDepth = 512;
constexpr std::uint64_t kMaxValues = 200'000;
constexpr std::uint64_t kMaxValueBytes = std::uint64_t{32} << 20;

// Parses XML or binary property-list bytes; nothing, with the reason in
// `error`, when they are neither or pass a limit above.
std::optional<Value> parse(std::string_view bytes);
std::optional<Value> parse(std::string_view bytes, std::string& error);
std::string to_xml(const Value& value);

// Files are named by device path ("/var/mobile/..."), mapped under the
// device root (device_files.h). Nothing when the file is missing, is no
// regular file, is larger than kMaxFileBytes, cannot be read, holds no
// property list or passes a limit above; `error` then says which.
std::optional<Value> read_file(std::string_view device_path);
std::optional<Value> read_file(std::string_view device_path, std::string& error);
// Writes XML through a temporary file in the same folder renamed over the
// target, so readers see the old or the new file, never a torn one.
// Missing parent folders are made. False when anything failed.
bool write_file(std::string_view device_path, const Value& value);
bool write_file(std::string_view device_path, const Value& value, std::string& error);

} // namespace qn::platform::plist
