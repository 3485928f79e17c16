/*
 * Decodes a whole PNG from memory through libpng's simplified API into an 8-bit BGR or BGRA
 * matrix, and returns libpng's message in error when the bytes do not decode.
 */
#include "png_decode.h"

#include <png.h>

namespace qn::platform::image {

cv::Mat decode_png(std::string_view bytes, bool with_alpha, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = image.message;
        return {};
    }
    image.format = with_alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    cv::Mat picture(static_cast<int>(image.height), static_cast<int>(image.width), with_alpha ? CV_8UC4 : CV_8UC3);
    // The matrix's step is passed as the row stride, so each row lands at its start even when rows
    // are padded.
    if (!png_image_finish_read(&image, nullptr, picture.data, static_cast<png_int_32>(picture.step[0]), nullptr)) {
        error = image.message;
        png_image_free(&image);
        return {};
    }
    return picture;
}

} // namespace qn::platform::image
