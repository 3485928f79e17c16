// libFuzzer target: the archive reader. The first line is a dotted key, the
// rest the archive text.
#include "qn/opencv/blob.h"
#include "qn/opencv/image-binary-archiver.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = input.find('\n');
    const std::string key = line_end == std::string::npos ? std::string() : input.substr(0, line_end);
    const std::string text = line_end == std::string::npos ? input : input.substr(line_end + 1);

    qn::opencv::ImageBinaryDeserializer archive;
    archive.set_json(text);
    for (const std::string& lookup : {key, std::string("tos.pf"), std::string("tos.runes.freeze.0.dark")})
        for (const std::string& blob : archive.get(lookup)) qn::opencv::str2cv(blob);
    return 0;
}
