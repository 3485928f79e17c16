/*
 * Property-list entry points. Parsing and reading from the device share one size limit and one set
 * of reader bounds, and writing checks a value against those same bounds, so whatever is written
 * can be read back. The forms without an error argument discard the reason for a failure. File
 * reads and writes resolve a device path to a folder and a name, then read within the size limit
 * or replace the file atomically.
 */
#include "qn/platform/property_list.h"

#include "property_list/binary_reader.h"
#include "property_list/reader.h"
#include "property_list/writers.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_folder.h"

namespace qn::platform::plist {
namespace {

// What the readers take, and so all the writer may write.
constexpr Bounds kReaderBounds{kMaxDepth, kMaxValues, kMaxValueBytes};

} // namespace

std::optional<Value> parse(std::string_view bytes) {
    std::string ignored;
    return parse(bytes, ignored);
}

std::optional<Value> parse(std::string_view bytes, std::string& error) {
    // Both empty input and oversized input are refused before any reader runs.
    if (bytes.empty() || bytes.size() > kMaxFileBytes) {
        error = bytes.empty() ? "empty" : "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    return read(bytes, kReaderBounds, error);
}

std::string binary_trailer_problem(std::string_view bytes) {
    std::string why;
    // An empty string means the trailer reads as valid.
    return read_trailer(bytes, why) ? std::string() : why;
}

std::string to_xml(const Value& value) {
    std::string xml;
    std::string ignored;
    // If the XML cannot be written whole within the size limit, the result is empty rather than
    // partial.
    if (write_xml(value, kMaxFileBytes, xml, ignored) != Written::whole) return {};
    return xml;
}

std::string bounds_problem(const Value& value) { return bounds_problem(value, kReaderBounds); }

std::optional<std::string> to_bytes(const Value& value, std::string& error) {
    return write(value, kReaderBounds, error);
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
    // The parse error is prefixed with the file's full host path, while read errors keep their own
    // wording.
    if (!value) error = (file->folder.path() / file->name).string() + ": " + problem;
    return value;
}

bool write_file(std::string_view device_path, const Value& value) {
    std::string ignored;
    return write_file(device_path, value, ignored);
}

bool write_file(std::string_view device_path, const Value& value, std::string& error) {
    // The value is encoded before device_file is asked to make anything missing, so a value the
    // readers would refuse fails first.
    const auto bytes = to_bytes(value, error);
    if (!bytes) {
        error = std::string(device_path) + ": " + error;
        return false;
    }
    const auto file = device_file(device_path, files::Folder::Missing::make, error);
    return file && file->folder.write_atomically(file->name, *bytes, error);
}

} // namespace qn::platform::plist
