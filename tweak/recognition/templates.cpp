#include "tweak/recognition/templates.h"

#include "qn/fundamental/debug.h"

namespace qn {

std::vector<std::shared_ptr<const ImageCompare>> load_templates(const opencv::ImageBinaryDeserializer& archive,
                                                                const std::string& key, opencv::TemplateCount& count) {
    const std::vector<std::string> strings = archive.get(key);
    if (const std::string refused = count.take(key, strings.size()); !refused.empty()) {
        fundamental::Debug::instance().report("%s", refused.c_str());
        return {};
    }
    std::vector<std::shared_ptr<const ImageCompare>> templates;
    templates.reserve(strings.size());
    for (std::size_t i = 0; i < strings.size(); ++i) {
        auto compare = std::make_shared<const ImageCompare>(strings[i]);
        if (compare->image.empty()) {
            fundamental::Debug::instance().message(5, "template %zu of %s does not decode, dropped", i, key.c_str());
            continue;
        }
        templates.push_back(std::move(compare));
    }
    return templates;
}

} // namespace qn
