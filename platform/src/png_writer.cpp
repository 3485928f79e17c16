#include "qn/platform/image.h"

#include <opencv2/core.hpp>

#include <png.h>

namespace qn::platform::image {

bool write_png(const std::filesystem::path& path, const cv::Mat& bitmap, Alpha alpha) {
    if (bitmap.empty() || bitmap.type() != CV_8UC4) return false;
    cv::Mat pixels = bitmap;
    if (alpha == Alpha::dropped) {
        pixels.create(bitmap.size(), CV_8UC3);
        const int rgb[] = {0, 0, 1, 1, 2, 2};
        cv::mixChannels(&bitmap, 1, &pixels, 1, rgb, 3);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.cols);
    image.height = static_cast<png_uint_32>(pixels.rows);
    image.format = alpha == Alpha::dropped ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    image.flags = PNG_IMAGE_FLAG_FAST;
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data, static_cast<png_int_32>(pixels.step[0]),
                                   nullptr) != 0;
}

} // namespace qn::platform::image
