/*
 * Loads an image archive's JSON document into a tree and answers get with the strings stored under
 * a dotted key. A document comes either from a file of the resource folder (set_json_file and
 * set_json_decompress_file, both through read_file) or from text (set_json). PRIVATE holds the
 * parsed tree and the last file problem. A successful load replaces the tree; a failed one keeps
 * the tree from before. A file failure is stored for problem() and passed to report_unusable,
 * which reports each host path once per process.
 */
#include "qn/opencv/image-binary-archiver.h"

#include "qn/core/device.h"
#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/opencv/json-document.h"
#include "qn/platform/device_files.h"
#include "qn/platform/host_folder.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>

namespace qn::opencv {

struct ImageBinaryDeserializer::PRIVATE {
    // Empty until a load succeeds; until then get answers nothing.
    std::optional<nlohmann::json> tree;
    std::string problem;
};

ImageBinaryDeserializer::ImageBinaryDeserializer() : d(std::make_unique<PRIVATE>()) {}

ImageBinaryDeserializer::~ImageBinaryDeserializer() = default;

namespace {

std::string resource_path(const std::string& file_name) {
    return fundamental::string::appending_path_component(core::Device::resource(), file_name);
}

// An archive that is there but cannot be used is reported, each host file
// once per process: every reader of it, on whichever thread, meets the same
// fault.
void report_unusable(const std::filesystem::path& host, const std::string& why) {
    static std::mutex mutex;
    // These are shared by every deserializer. The mutex guards the set because readers may run on
    // several threads.
    static std::set<std::filesystem::path> reported;
    {
        std::lock_guard lock(mutex);
        // insert's second is false for a path already present, so a repeated failure returns here.
        // The report itself is made after the lock is released.
        if (!reported.insert(host).second) return;
    }
    fundamental::Debug::instance().report("image archive %s is unusable: %s", host.c_str(), why.c_str());
}

} // namespace

void ImageBinaryDeserializer::set_json_file(const std::string& file_name) {
    const std::string path = resource_path(file_name);
    fundamental::Debug::instance().message(3, "read from file %s", file_name.c_str());
    fundamental::Debug::instance().message(3, "resource path %s", path.c_str());
    read_file(path);
}

void ImageBinaryDeserializer::set_json_decompress_file(const std::string& file_name) {
    read_file(resource_path(file_name));
}

void ImageBinaryDeserializer::read_file(const std::string& device_path) {
    const auto host = platform::host_path(device_path);
    // A path with no host counterpart, or an entry that is missing, ends here with no report.
    if (!host || platform::device_entry(device_path) == platform::files::Folder::Entry::missing) return;
    std::string error;
    // On failure, error holds read_device_file's reason. When the text is read, parse_json may
    // fill error instead.
    const auto text = platform::read_device_file(device_path, kMaxArchiveBytes, error);
    // With no text, parsing is skipped, so the read's reason survives.
    if (auto tree = text ? parse_json(*text, error) : std::nullopt) {
        d->tree = std::move(tree);
        d->problem.clear();
    } else {
        // The reader names where it stopped; the archive itself is named
        // by whoever says the problem.
        if (const std::string self = host->string() + ": "; error.starts_with(self)) error.erase(0, self.size());
        report_unusable(*host, error);
        d->problem = std::move(error);
    }
}

const std::string& ImageBinaryDeserializer::problem() const { return d->problem; }

// Unlike read_file, a parse failure here is only logged at level 3 and leaves problem as it was.
void ImageBinaryDeserializer::set_json(const std::string& text) {
    std::string error;
    if (auto tree = parse_json(text, error)) {
        d->tree = std::move(tree);
    } else {
        fundamental::Debug::instance().message(3, "%s", error.c_str());
    }
}

namespace {

// The member of an object; null for a missing one or a value that is no object.
const nlohmann::json* member_of(const nlohmann::json& node, const std::string& name) {
    if (!node.is_object()) return nullptr;
    // find on the object itself does not insert, whereas operator[] on a missing name would.
    const auto& members = node.get_ref<const nlohmann::json::object_t&>();
    const auto found = members.find(name);
    return found == members.end() ? nullptr : &found->second;
}

} // namespace

std::vector<std::string> ImageBinaryDeserializer::get(const std::string& key) const {
    if (!d->tree) return {};
    const nlohmann::json* node = &*d->tree;
    // Every component is looked up as an object member name, even one made of digits such as "0".
    // An array met on the way ends the walk, because member_of refuses anything that is not an
    // object.
    for (const std::string& component : fundamental::string::split(key, '.')) {
        node = member_of(*node, component);
        if (!node) return {};
    }
    // After the walk, for example "tos.runes" has led to member "tos" and then "runes", and that
    // object's "array" is taken.
    const nlohmann::json* array = member_of(*node, "array");
    if (!array || !array->is_array()) return {};

    std::vector<std::string> strings;
    for (const nlohmann::json& element : array->get_ref<const nlohmann::json::array_t&>())
        if (element.is_string()) strings.push_back(element.get<std::string>());
    return strings;
}

} // namespace qn::opencv
