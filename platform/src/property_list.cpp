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
    if (bytes.empty() || bytes.size() > kMaxFileBytes) {
        error = bytes.empty() ? "empty" : "larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    return read(bytes, kReaderBounds, error);
}

std::string binary_trailer_problem(std::string_view bytes) {
    std::string why;
    return read_trailer(bytes, why) ? std::string() : why;
}

std::string to_xml(const Value& value) {
    std::string xml;
    std::string ignored;
    if (write_xml(value, kMaxFileBytes, xml, ignored) != Written::whole) return {};
    return xml;
}

std::optional<std::string> to_bytes(const Value& value, std::string& error) {
    // Only what the readers take back: a file they refuse would be lost.
    if (const std::string problem = bounds_problem(value, kReaderBounds); !problem.empty()) {
        error = "a reader would refuse it: " + problem;
        return std::nullopt;
    }
    std::string bytes;
    std::string why;
    // The binary form for what XML cannot carry, and for what would be too
    // large a file as XML; whatever the form, a file the readers take.
    Written written = write_xml(value, kMaxFileBytes, bytes, why);
    if (written != Written::whole) written = write_binary(value, kMaxFileBytes, bytes, why);
    if (written == Written::whole) return bytes;
    error = written == Written::too_large
                ? "would be larger than the " + std::to_string(kMaxFileBytes) + " bytes a reader takes"
                : "holds " + why + ", which no property list can keep";
    return std::nullopt;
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
    const auto bytes = to_bytes(value, error);
    if (!bytes) {
        error = std::string(device_path) + ": " + error;
        return false;
    }
    const auto file = device_file(device_path, files::Folder::Missing::make, error);
    return file && file->folder.write_atomically(file->name, *bytes, error);
}

} // namespace qn::platform::plist
