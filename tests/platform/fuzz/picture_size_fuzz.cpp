// libFuzzer target: the picture size as the PNG and JPEG decoders read it
// from a header, then the pixels of pictures small enough to decode often.
#include "platform/src/picture_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto reader =
        qn::platform::image::read_picture_header(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!reader || std::uint64_t{reader->width()} * reader->height() > 4096) return 0;
    const cv::Mat picture = reader->decode(error);
    // Whatever the bytes, a decoded picture has the size its header announced.
    if (!picture.empty() && (picture.type() != CV_8UC4 || picture.cols != static_cast<int>(reader->width()) ||
                             picture.rows != static_cast<int>(reader->height())))
        __builtin_trap();
    return 0;
}
