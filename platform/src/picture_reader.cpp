/*
 * Picks a PNG or JPEG reader by the leading signature bytes and has it read the header. The size
 * is then known before decode allocates a four-channel 8-bit matrix of that size, which the reader
 * fills.
 */
#include "picture_reader.h"

#include "jpeg_reader.h"
#include "png_reader.h"

namespace qn::platform::image {
namespace {

template <typename Reader>
std::unique_ptr<PictureReader> header_read(std::string_view bytes, std::string& error) {
    auto reader = std::make_unique<Reader>(bytes);
    std::string problem;
    if (reader->read_header(problem)) return reader;
    // The decoder's own reason gets one common prefix, whichever format refused it.
    error = "the picture does not decode: " + problem;
    return nullptr;
}

} // namespace

cv::Mat PictureReader::decode(std::string& error) {
    cv::Mat picture(static_cast<int>(height_), static_cast<int>(width_), CV_8UC4);
    if (!decode_into(picture, error)) return {};
    return picture;
}

std::unique_ptr<PictureReader> read_picture_header(std::string_view bytes, std::string& error) {
    if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return header_read<PngReader>(bytes, error);
    if (bytes.starts_with("\xFF\xD8")) return header_read<JpegReader>(bytes, error);
    error = "no PNG or JPEG picture";
    return nullptr;
}

} // namespace qn::platform::image
