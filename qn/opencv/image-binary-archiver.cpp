#include "qn/opencv/image-binary-archiver.h"

#include "qn/core/device.h"
#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"
#include "qn/platform/device_files.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <sstream>

namespace qn::opencv {

struct ImageBinaryDeserializer::PRIVATE {
    std::optional<nlohmann::json> tree;
};

ImageBinaryDeserializer::ImageBinaryDeserializer() : d(std::make_unique<PRIVATE>()) {}

ImageBinaryDeserializer::~ImageBinaryDeserializer() = default;

namespace {

std::string resource_path(const std::string& file_name) {
    return fundamental::string::appending_path_component(core::Device::resource(), file_name);
}

std::optional<std::string> read_device_file(const std::string& device_path) {
    const auto host = platform::host_path(device_path);
    if (!host) return std::nullopt;
    std::ifstream file(*host, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad()) return std::nullopt;
    return bytes.str();
}

} // namespace

void ImageBinaryDeserializer::set_json_file(const std::string& file_name) {
    const std::string path = resource_path(file_name);
    fundamental::Debug::instance().message(3, "read from file %s", file_name.c_str());
    fundamental::Debug::instance().message(3, "resource path %s", path.c_str());
    if (const auto text = read_device_file(path)) set_json(*text);
}

void ImageBinaryDeserializer::set_json_decompress_file(const std::string& file_name) {
    if (const auto text = read_device_file(resource_path(file_name))) set_json(*text);
}

void ImageBinaryDeserializer::set_json(const std::string& text) {
    try {
        d->tree = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        fundamental::Debug::instance().message(3, "%s", error.what());
    }
}

std::vector<std::string> ImageBinaryDeserializer::get(const std::string& key) const {
    if (!d->tree) return {};
    const nlohmann::json* node = &*d->tree;
    for (const std::string& component : fundamental::string::split(key, '.')) {
        if (!node->is_object()) return {};
        const auto member = node->find(component);
        if (member == node->end()) return {};
        node = &*member;
    }
    if (!node->is_object()) return {};
    const auto array = node->find("array");
    if (array == node->end() || !array->is_array()) return {};

    std::vector<std::string> strings;
    strings.reserve(array->size());
    for (const nlohmann::json& element : *array)
        if (element.is_string()) strings.push_back(element.get<std::string>());
    return strings;
}

} // namespace qn::opencv
