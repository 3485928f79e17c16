#pragma once

#include "qn/opencv/image-binary-archiver.h"
#include "qn/opencv/template-count.h"
#include "tweak/recognition/compare.h"

#include <memory>
#include <string>
#include <vector>

namespace qn {

// The image comparators of an archive key, in archive order, taken into
// `count`. A key past the count's caps gives none, with one reported line
// naming it; a string that does not decode is dropped with a log line, the
// others still serve.
std::vector<std::shared_ptr<const ImageCompare>> load_templates(const opencv::ImageBinaryDeserializer& archive,
                                                                const std::string& key, opencv::TemplateCount& count);

} // namespace qn
