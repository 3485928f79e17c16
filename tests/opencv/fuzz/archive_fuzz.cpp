// libFuzzer target: the archive reader, and the templates of a few keys
// taken as recognition takes them, within its caps. The first line is a
// dotted key, the rest the archive text.
#include "qn/opencv/image-binary-archiver.h"
#include "qn/opencv/template-count.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = input.find('\n');
    const std::string key = line_end == std::string::npos ? std::string() : input.substr(0, line_end);
    const std::string text = line_end == std::string::npos ? input : input.substr(line_end + 1);

    qn::opencv::ImageBinaryDeserializer archive;
    archive.set_json(text);
    qn::opencv::TemplateCount count;
    for (const std::string& lookup : {key, std::string("tos.pf"), std::string("tos.runes.freeze.0.dark")}) {
        std::string refused;
        for (const cv::Mat& image : count.take(lookup, archive.get(lookup), refused))
            if (image.cols > qn::opencv::kMaxTemplateSide || image.rows > qn::opencv::kMaxTemplateSide) __builtin_trap();
    }
    if (count.total() > qn::opencv::kMaxTemplates || count.pixels() > qn::opencv::kMaxTemplatePixels) __builtin_trap();
    return 0;
}
