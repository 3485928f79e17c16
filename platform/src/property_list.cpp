#include "qn/platform/property_list.h"

#include "plist_precheck.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_folder.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <variant>

namespace qn::platform::plist {
namespace {

// What the readers take, and so all the writer may write.
constexpr Bounds kReaderBounds{kMaxDepth, kMaxValues, kMaxValueBytes};

// Property-list dates count from 2001-01-01 UTC.
constexpr double kSecondsFrom1970To2001 = 978'307'200.0;

struct NodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

bool from_node(plist_t node, Value& out);

bool dictionary_from_node(plist_t node, Value& out) {
    Dictionary dictionary;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    const std::unique_ptr<void, decltype(&std::free)> owned_iter(iter, &std::free);
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iter, &key, &item);
        if (!key) break;
        const std::unique_ptr<char, decltype(&std::free)> owned_key(key, &std::free);
        Value value;
        if (!item || !from_node(item, value)) return false;
        dictionary.insert_or_assign(key, std::move(value));
    }
    out = std::move(dictionary);
    return true;
}

// Through the iterator: the library finds an element of a binary list's
// array by its place only by walking from the first.
bool array_from_node(plist_t node, Value& out) {
    Array array(plist_array_get_size(node));
    plist_array_iter iter = nullptr;
    plist_array_new_iter(node, &iter);
    const std::unique_ptr<void, decltype(&std::free)> owned_iter(iter, &std::free);
    for (Value& element : array) {
        plist_t item = nullptr;
        plist_array_next_item(node, iter, &item);
        if (!item || !from_node(item, element)) return false;
    }
    out = std::move(array);
    return true;
}

bool from_node(plist_t node, Value& out) {
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return dictionary_from_node(node, out);
    case PLIST_ARRAY:
        return array_from_node(node, out);
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        out = text ? std::string(text, length) : std::string();
        return true;
    }
    case PLIST_UINT:
    case PLIST_UID: {
        std::uint64_t number = 0;
        if (plist_get_node_type(node) == PLIST_UID) {
            plist_get_uid_val(node, &number);
        } else {
            plist_get_uint_val(node, &number);
        }
        // Integers are stored as 64-bit two's complement.
        out = static_cast<std::int64_t>(number);
        return true;
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(node, &number);
        out = number;
        return true;
    }
    case PLIST_BOOLEAN: {
        std::uint8_t flag = 0;
        plist_get_bool_val(node, &flag);
        out = flag != 0;
        return true;
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0;
        std::int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        out = Date{kSecondsFrom1970To2001 + seconds + microseconds / 1e6};
        return true;
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
        out = bytes ? Data(bytes, bytes + length) : Data();
        return true;
    }
    default:
        return false;
    }
}

Node to_node(const Value& value) {
    struct Converter {
        plist_t operator()(const Dictionary& dictionary) const {
            plist_t node = plist_new_dict();
            for (const auto& [key, item] : dictionary) plist_dict_set_item(node, key.c_str(), to_node(item).release());
            return node;
        }
        plist_t operator()(const Array& array) const {
            plist_t node = plist_new_array();
            for (const Value& item : array) plist_array_append_item(node, to_node(item).release());
            return node;
        }
        plist_t operator()(const std::string& text) const { return plist_new_string(text.c_str()); }
        plist_t operator()(std::int64_t number) const { return plist_new_uint(static_cast<std::uint64_t>(number)); }
        plist_t operator()(double number) const { return plist_new_real(number); }
        plist_t operator()(bool flag) const { return plist_new_bool(flag ? 1 : 0); }
        plist_t operator()(const Date& date) const {
            // The library keeps 32-bit seconds: a date outside them is written at the nearest end.
            constexpr double kFirst = std::numeric_limits<std::int32_t>::min();
            constexpr double kLast = std::numeric_limits<std::int32_t>::max();
            const double since_2001 = date.seconds_since_1970 - kSecondsFrom1970To2001;
            if (!std::isfinite(since_2001) || since_2001 < kFirst) return plist_new_date(static_cast<std::int32_t>(kFirst), 0);
            if (since_2001 >= kLast) return plist_new_date(static_cast<std::int32_t>(kLast), 0);
            const double whole = std::floor(since_2001);
            return plist_new_date(static_cast<std::int32_t>(whole),
                                  static_cast<std::int32_t>(std::lround((since_2001 - whole) * 1e6)));
        }
        plist_t operator()(const Data& data) const {
            return plist_new_data(reinterpret_cast<const char*>(data.data()), data.size());
        }
    };
    return Node(std::visit(Converter{}, value.storage()));
}

// Bytes the XML of `value` takes at the least, however it is laid out:
// its tags, and its text with "&" and "<" escaped. Counted without writing
// it, so that a value far too large for the readers costs no XML.
std::size_t least_xml_bytes(const Value& value) {
    struct Counter {
        static std::size_t text(const std::string& characters) {
            std::size_t bytes = characters.size();
            for (const char c : characters) bytes += c == '&' ? 4 : c == '<' ? 3 : 0;
            return bytes;
        }
        std::size_t operator()(const Dictionary& dictionary) const {
            std::size_t bytes = std::string_view("<dict></dict>").size();
            for (const auto& [key, item] : dictionary) {
                bytes += std::string_view("<key></key>").size() + text(key) + least_xml_bytes(item);
            }
            return bytes;
        }
        std::size_t operator()(const Array& array) const {
            std::size_t bytes = std::string_view("<array></array>").size();
            for (const Value& item : array) bytes += least_xml_bytes(item);
            return bytes;
        }
        std::size_t operator()(const std::string& characters) const {
            return std::string_view("<string></string>").size() + text(characters);
        }
        std::size_t operator()(std::int64_t) const { return std::string_view("<integer>0</integer>").size(); }
        std::size_t operator()(double) const { return std::string_view("<real>0</real>").size(); }
        std::size_t operator()(bool) const { return std::string_view("<true/>").size(); }
        std::size_t operator()(const Date&) const { return std::string_view("<date></date>").size(); }
        // Base64: four characters for every three bytes begun.
        std::size_t operator()(const Data& data) const {
            return std::string_view("<data></data>").size() + (data.size() + 2) / 3 * 4;
        }
    };
    return std::visit(Counter{}, value.storage());
}

} // namespace

std::optional<Value> parse(std::string_view bytes) {
    std::string ignored;
    return parse(bytes, ignored);
}

std::optional<Value> parse(std::string_view bytes, std::string& error) {
    if (bytes.empty() || bytes.size() > kMaxFileBytes) {
        error = bytes.empty() ? "empty" : "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    error = shape_problem(bytes, kReaderBounds);
    if (!error.empty()) return std::nullopt;
    plist_t parsed = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &parsed);
    std::optional<Value> value;
    if (parsed) {
        const Node root(parsed);
        value.emplace();
        if (!from_node(root.get(), *value)) value.reset();
    }
    if (!value) error = "no property list";
    return value;
}

std::string to_xml(const Value& value) {
    const Node node = to_node(value);
    char* xml = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(node.get(), &xml, &length);
    if (!xml) return {};
    std::string text(xml, length);
    plist_to_xml_free(xml);
    return text;
}

std::optional<Value> read_file(std::string_view device_path) {
    std::string ignored;
    return read_file(device_path, ignored);
}

std::optional<Value> read_file(std::string_view device_path, std::string& error) {
    const auto file = device_file(device_path, files::Folder::Missing::fail, error);
    if (!file) return std::nullopt;
    const auto bytes = file->folder.read_regular(file->name, kMaxFileBytes, error);
    if (!bytes) return std::nullopt;
    std::string problem;
    auto value = parse(*bytes, problem);
    if (!value) error = (file->folder.path() / file->name).string() + ": " + problem;
    return value;
}

bool write_file(std::string_view device_path, const Value& value) {
    std::string ignored;
    return write_file(device_path, value, ignored);
}

bool write_file(std::string_view device_path, const Value& value, std::string& error) {
    // Only what the readers take back: a file they refuse would be lost.
    const std::string too_large = std::string(device_path) + ": would be larger than the " +
                                  std::to_string(kMaxFileBytes) + " bytes a reader takes";
    if (least_xml_bytes(value) > kMaxFileBytes) {
        error = too_large;
        return false;
    }
    const std::string xml = to_xml(value);
    if (xml.empty()) {
        error = std::string(device_path) + ": the value has no XML form";
        return false;
    }
    if (xml.size() > kMaxFileBytes) {
        error = too_large;
        return false;
    }
    if (const std::string problem = shape_problem(xml, kReaderBounds); !problem.empty()) {
        error = std::string(device_path) + ": a reader would refuse it: " + problem;
        return false;
    }
    const auto file = device_file(device_path, files::Folder::Missing::make, error);
    return file && file->folder.write_atomically(file->name, xml, error);
}

} // namespace qn::platform::plist
