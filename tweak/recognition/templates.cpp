/*
 * Turns the images stored under one archive key into shared image comparators, once the template
 * count has accepted the key.
 */
#include "tweak/recognition/templates.h"

#include "qn/fundamental/debug.h"

namespace qn {

std::vector<std::shared_ptr<const ImageCompare>> load_templates(const opencv::ImageBinaryDeserializer& archive,
                                                                const std::string& key, opencv::TemplateCount& count) {
    std::string refused;
    std::vector<cv::Mat> images = count.take(key, archive.get(key), refused);
    // Any refusal text means the key went past its cap: the whole key yields an empty list, never
    // a partial one.
    if (!refused.empty()) {
        fundamental::Debug::instance().report("%s", refused.c_str());
        return {};
    }
    std::vector<std::shared_ptr<const ImageCompare>> templates;
    templates.reserve(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // An empty Mat marks an image that did not decode; its index is logged at level 5 and the
        // remaining images keep their order.
        if (images[i].empty()) {
            fundamental::Debug::instance().message(5, "template %zu of %s does not decode, dropped", i, key.c_str());
            continue;
        }
        templates.push_back(std::make_shared<const ImageCompare>(std::move(images[i])));
    }
    return templates;
}

} // namespace qn
