#include "qn/opencv/image-binary-archiver.h"

#include "qn/fundamental/debug.h"
#include "qn/fundamental/utility.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace qn::opencv {

struct ImageBinaryDeserializer::PRIVATE {
    std::optional<nlohmann::json> tree;
};

ImageBinaryDeserializer::ImageBinaryDeserializer() : d(std::make_unique<PRIVATE>()) {}

ImageBinaryDeserializer::~ImageBinaryDeserializer() = default;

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
