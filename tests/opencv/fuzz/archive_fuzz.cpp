// libFuzzer target: the archive reader, and the templates of a few keys
// taken as recognition takes them, within its caps. The first line is a
// dotted key, the rest the archive text.
#include "qn/opencv/blob.h"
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
        const std::vector<std::string> blobs = archive.get(lookup);
        if (!count.take(lookup, blobs.size()).empty()) continue;
        for (const std::string& blob : blobs) qn::opencv::str2cv(blob);
    }
    if (count.total() > qn::opencv::kMaxTemplates) __builtin_trap();
    return 0;
}
