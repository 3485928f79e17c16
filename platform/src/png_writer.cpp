/*
 * Writes a four-channel 8-bit picture to a PNG file through libpng's simplified write API, keeping
 * or dropping the fourth channel, encoding the whole file in memory and then handing the bytes to
 * an atomic file write.
 */
#include "qn/platform/host_files.h"
#include "qn/platform/image.h"

#include <opencv2/core.hpp>

#include <png.h>

namespace qn::platform::image {

bool write_png(const std::filesystem::path& path, const cv::Mat& bitmap, Alpha alpha, std::string& error) {
    if (bitmap.empty() || bitmap.type() != CV_8UC4) {
        error = path.string() + ": no picture to write";
        return false;
    }
    // This shares bitmap's data, but create below asks for a new type, which gives pixels fresh
    // storage, so the caller's picture is never changed.
    cv::Mat pixels = bitmap;
    if (alpha == Alpha::dropped) {
        pixels.create(bitmap.size(), CV_8UC3);
        // These are source and destination channel pairs 0 to 0, 1 to 1 and 2 to 2, so the fourth
        // channel is left out.
        const int rgb[] = {0, 0, 1, 1, 2, 2};
        cv::mixChannels(&bitmap, 1, &pixels, 1, rgb, 3);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(pixels.cols);
    image.height = static_cast<png_uint_32>(pixels.rows);
    image.format = alpha == Alpha::dropped ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
    image.flags = PNG_IMAGE_FLAG_FAST;
    const auto row_stride = static_cast<png_int_32>(pixels.step[0]);
    // Encoded in memory first, into room for the largest outcome: the file
    // is only ever written whole.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data, row_stride, nullptr)) {
        error = path.string() + ": the picture does not encode";
        return false;
    }
    // On success the call has set size to the encoded length, which is at most the upper bound
    // reserved above.
    bytes.resize(size);
    return files::write_atomically(path, bytes, error);
}

} // namespace qn::platform::image
